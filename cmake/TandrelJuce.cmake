# Brings in Debian's JUCE 7.0.5 with our fixes to its plug-in wrappers.
#
# find_package(JUCE) would register the modules straight from the package's read-only folder,
# which leaves no way to fix a fault in them. Instead this file:
#   1. finds the package's CMake folder and insists on version 7.0.5 (the patches are made
#      against that release and nothing else);
#   2. copies the package's modules folder into the build tree and applies every
#      cmake/juce-patches/*.patch to the copy with `patch`, stopping with a clear message when
#      one does not apply;
#   3. loads the package's own JUCEModuleSupport.cmake and JUCEUtils.cmake and registers the
#      modules from the copy, exactly as the package's JUCEConfig.cmake does for its own folder.
#
# Re-configuring is cheap: the copy is rebuilt only when the JUCE folder, the patch files or
# TANDREL_PATCH_JUCE change, and even then only files whose content changed are rewritten, so
# the build recompiles just the JUCE units that include a patched file.

set(TANDREL_JUCE_VERSION 7.0.5)
set(TANDREL_JUCE_PATCH_DIR "${CMAKE_CURRENT_LIST_DIR}/juce-patches")

find_path(TANDREL_JUCE_CMAKE_DIR
    NAMES JUCEConfig.cmake JUCEModuleSupport.cmake JUCEUtils.cmake
    PATH_SUFFIXES "cmake/JUCE-${TANDREL_JUCE_VERSION}" "lib/cmake/JUCE-${TANDREL_JUCE_VERSION}"
                  "lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-${TANDREL_JUCE_VERSION}"
    DOC "CMake folder of the installed JUCE ${TANDREL_JUCE_VERSION} package")

if(NOT TANDREL_JUCE_CMAKE_DIR)
    file(GLOB tandrel_other_juce LIST_DIRECTORIES true
        "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-*" "/usr/lib/cmake/JUCE-*" "/usr/local/lib/cmake/JUCE-*")
    message(FATAL_ERROR
        "JUCE ${TANDREL_JUCE_VERSION} was not found (Debian package juce-modules-source, see scripts/setup.sh).\n"
        "Installed JUCE packages: ${tandrel_other_juce}\n"
        "The wrapper patches in cmake/juce-patches are made against ${TANDREL_JUCE_VERSION} only.")
endif()

# The package's version file tells the exact release, whatever its folder is called.
set(PACKAGE_FIND_VERSION "${TANDREL_JUCE_VERSION}")
include("${TANDREL_JUCE_CMAKE_DIR}/JUCEConfigVersion.cmake")
if(NOT PACKAGE_VERSION VERSION_EQUAL TANDREL_JUCE_VERSION)
    message(FATAL_ERROR "The JUCE package in ${TANDREL_JUCE_CMAKE_DIR} is version ${PACKAGE_VERSION}; "
                        "Tandrel EQ needs ${TANDREL_JUCE_VERSION}, the release its wrapper patches are made for.")
endif()

# Where the package keeps its modules and its juceaide, as written in its own config file.
file(READ "${TANDREL_JUCE_CMAKE_DIR}/JUCEConfig.cmake" tandrel_juce_config)
string(REGEX MATCH "set\\(JUCE_MODULES_DIR \"([^\"]+)\"" _ "${tandrel_juce_config}")
set(tandrel_juce_package_modules "${CMAKE_MATCH_1}")
string(REGEX MATCH "IMPORTED_LOCATION \"([^\"]+juceaide)\"" _ "${tandrel_juce_config}")
set(tandrel_juceaide "${CMAKE_MATCH_1}")
if(NOT IS_DIRECTORY "${tandrel_juce_package_modules}/juce_core" OR NOT EXISTS "${tandrel_juceaide}")
    message(FATAL_ERROR "Could not find the modules folder and juceaide named in ${TANDREL_JUCE_CMAKE_DIR}/JUCEConfig.cmake "
                        "(found '${tandrel_juce_package_modules}' and '${tandrel_juceaide}').")
endif()

# --- The patched copy ----------------------------------------------------------------------------
file(GLOB tandrel_juce_patches "${TANDREL_JUCE_PATCH_DIR}/*.patch")
list(SORT tandrel_juce_patches)
if(NOT TANDREL_PATCH_JUCE)
    message(WARNING "TANDREL_PATCH_JUCE is OFF: the JUCE wrappers are built WITHOUT our fixes. "
                    "Use this only to see the tests that guard the patches fail.")
    set(tandrel_juce_patches)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tandrel_juce_patches})

set(tandrel_stamp_text "JUCE ${PACKAGE_VERSION} from ${tandrel_juce_package_modules}\n")
foreach(patch_file IN LISTS tandrel_juce_patches)
    file(SHA256 "${patch_file}" patch_hash)
    string(APPEND tandrel_stamp_text "${patch_hash} ${patch_file}\n")
endforeach()

set(TANDREL_JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-patched/modules")
set(tandrel_stamp_file "${CMAKE_BINARY_DIR}/juce-patched/stamp.txt")
set(tandrel_old_stamp "")
if(EXISTS "${tandrel_stamp_file}" AND IS_DIRECTORY "${TANDREL_JUCE_MODULES_DIR}")
    file(READ "${tandrel_stamp_file}" tandrel_old_stamp)
endif()

if(NOT tandrel_old_stamp STREQUAL tandrel_stamp_text)
    find_program(TANDREL_PATCH_EXECUTABLE patch)
    if(tandrel_juce_patches AND NOT TANDREL_PATCH_EXECUTABLE)
        message(FATAL_ERROR "The program 'patch' is needed to apply cmake/juce-patches (Debian package patch).")
    endif()

    # Build the new copy beside the old one, patch it, then move over only what changed.
    set(staging "${CMAKE_BINARY_DIR}/juce-patched/staging")
    file(REMOVE_RECURSE "${staging}")
    file(MAKE_DIRECTORY "${staging}")
    execute_process(COMMAND cp -R "${tandrel_juce_package_modules}/." "${staging}/"
        RESULT_VARIABLE copy_result)
    if(NOT copy_result EQUAL 0)
        message(FATAL_ERROR "Copying ${tandrel_juce_package_modules} into the build tree failed.")
    endif()

    foreach(patch_file IN LISTS tandrel_juce_patches)
        get_filename_component(patch_name "${patch_file}" NAME)
        execute_process(
            COMMAND "${TANDREL_PATCH_EXECUTABLE}" -p1 --forward --batch --no-backup-if-mismatch
                    -r - -d "${staging}" -i "${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE "${staging}")
            message(FATAL_ERROR "The JUCE patch ${patch_name} does not apply to ${tandrel_juce_package_modules} "
                                "(JUCE ${PACKAGE_VERSION}):\n${patch_output}")
        endif()
        message(STATUS "Applied JUCE patch ${patch_name}")
    endforeach()

    if(NOT IS_DIRECTORY "${TANDREL_JUCE_MODULES_DIR}")
        file(RENAME "${staging}" "${TANDREL_JUCE_MODULES_DIR}")
    else()
        file(GLOB_RECURSE staged_files RELATIVE "${staging}" "${staging}/*")
        foreach(relative IN LISTS staged_files)
            get_filename_component(folder "${TANDREL_JUCE_MODULES_DIR}/${relative}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(COPY_FILE "${staging}/${relative}" "${TANDREL_JUCE_MODULES_DIR}/${relative}" ONLY_IF_DIFFERENT)
        endforeach()
        file(REMOVE_RECURSE "${staging}")
    endif()
    file(WRITE "${tandrel_stamp_file}" "${tandrel_stamp_text}")
endif()

# --- What the package's JUCEConfig.cmake does, with our copy of the modules ------------------------
include("${TANDREL_JUCE_CMAKE_DIR}/LV2_HELPER.cmake")
if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${tandrel_juceaide}")
endif()
set(JUCE_MODULES_DIR "${TANDREL_JUCE_MODULES_DIR}" CACHE INTERNAL "The path to JUCE modules")
include("${TANDREL_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include("${TANDREL_JUCE_CMAKE_DIR}/JUCEUtils.cmake")

file(GLOB tandrel_juce_module_dirs LIST_DIRECTORIES true "${TANDREL_JUCE_MODULES_DIR}/juce_*")
juce_add_modules(ALIAS_NAMESPACE juce ${tandrel_juce_module_dirs})
set(JUCE_FOUND TRUE)
set(JUCE_VERSION "${PACKAGE_VERSION}")
