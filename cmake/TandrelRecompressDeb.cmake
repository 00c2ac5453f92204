# CPack post-build step: rebuilds each .deb with dpkg-deb using xz at preset 9 (a 64 MB window),
# so identical data in the three binaries is stored once. The contents, modes and control files
# are those CPack wrote; only the compression changes.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" RESULT_VARIABLE failed)
    if(NOT failed)
        execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -z9 --build "${tree}" "${deb}"
                        OUTPUT_QUIET RESULT_VARIABLE failed)
    endif()
    file(REMOVE_RECURSE "${tree}")
    if(failed)
        message(FATAL_ERROR "recompressing ${deb} failed")
    endif()
endforeach()
