# Runs inside `cmake --install` (and CPack's staging install) after the binaries are in place,
# with the layout chosen in TandrelInstall.cmake (TANDREL_*_DIR) and the paths passed with it.
#  - strips the installed binaries (the build tree keeps its debug information);
#  - installs the Standalone's desktop entry, hicolor icons, AppStream metadata and manual page;
#  - for a system layout, the copyright file and the changelog under share/doc/tandrel-eq.

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB installed_binaries
    "${root}/${TANDREL_VST3_DIR}/Tandrel EQ.vst3/Contents/*/Tandrel EQ.so"
    "${root}/${TANDREL_LV2_DIR}/Tandrel EQ.lv2/*.so"
    "${root}/${TANDREL_BIN_DIR}/tandrel-eq")
foreach(binary IN LISTS installed_binaries)
    execute_process(COMMAND "${TANDREL_STRIP}" --strip-unneeded --remove-section=.comment
                            --remove-section=.note "${binary}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not strip ${binary}")
    endif()
endforeach()

set(linux "${TANDREL_SOURCE_DIR}/packaging/linux")
set(staging "${TANDREL_BINARY_DIR}/install-staging/${TANDREL_SHARE_DIR}")
file(MAKE_DIRECTORY "${staging}")

# A per-user desktop entry names the program by its full path, as ~/.local/bin is not always on
# the desktop session's PATH; a system install puts it on the PATH (and CPack installs into a
# staging folder, so the prefix is not where the program will be).
if(TANDREL_DOC_DIR)
    set(TANDREL_DESKTOP_EXEC tandrel-eq)
else()
    set(TANDREL_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/${TANDREL_BIN_DIR}/tandrel-eq")
endif()
configure_file("${linux}/com.velanto.TandrelEQ.desktop.in" "${staging}/com.velanto.TandrelEQ.desktop" @ONLY)
file(INSTALL "${staging}/com.velanto.TandrelEQ.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TANDREL_SHARE_DIR}/applications")
file(INSTALL "${linux}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TANDREL_SHARE_DIR}/icons")
file(INSTALL "${linux}/com.velanto.TandrelEQ.metainfo.xml" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TANDREL_SHARE_DIR}/metainfo")

function(tandrel_gzip source target)
    execute_process(COMMAND gzip -9 -n -c "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not compress ${source}")
    endif()
endfunction()

tandrel_gzip("${linux}/tandrel-eq.1" "${staging}/tandrel-eq.1.gz")
file(INSTALL "${staging}/tandrel-eq.1.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TANDREL_SHARE_DIR}/man/man1")

if(TANDREL_DOC_DIR)
    configure_file("${linux}/changelog.Debian.in" "${staging}/changelog.Debian" @ONLY)
    tandrel_gzip("${staging}/changelog.Debian" "${staging}/changelog.Debian.gz")
    file(INSTALL "${linux}/copyright" "${staging}/changelog.Debian.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TANDREL_DOC_DIR}")
endif()
