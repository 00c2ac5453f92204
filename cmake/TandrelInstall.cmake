# Installing what users run: the VST3 and LV2 bundles and the Standalone app.
#
# The layout follows the install prefix, decided when installing:
#  - prefix = the home folder of whoever configured the build (the default): per-user folders,
#    ~/.vst3, ~/.lv2 and ~/.local/bin, where hosts look without any setting;
#  - any other prefix (`cmake --install build --prefix /usr/local`, the Debian package's /usr):
#    <prefix>/lib/vst3, <prefix>/lib/lv2, <prefix>/bin.
# The Standalone is installed as `tandrel-eq` (no space in a command name).
# `cmake --build build --target uninstall` removes what the last install wrote.

set(TANDREL_USER_PREFIX "$ENV{HOME}")
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND TANDREL_USER_PREFIX)
    set(CMAKE_INSTALL_PREFIX "${TANDREL_USER_PREFIX}" CACHE PATH "Install prefix (default: your home folder)" FORCE)
endif()

install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"${TANDREL_USER_PREFIX}\")
        set(TANDREL_VST3_DIR .vst3)
        set(TANDREL_LV2_DIR .lv2)
        set(TANDREL_BIN_DIR .local/bin)
    else()
        set(TANDREL_VST3_DIR lib/vst3)
        set(TANDREL_LV2_DIR lib/lv2)
        set(TANDREL_BIN_DIR bin)
    endif()
    message(STATUS \"Tandrel EQ layout under \${CMAKE_INSTALL_PREFIX}: \${TANDREL_VST3_DIR}, \${TANDREL_LV2_DIR}, \${TANDREL_BIN_DIR}\")
")

set(tandrel_artefacts "${CMAKE_BINARY_DIR}/TandrelEQ_artefacts/$<CONFIG>")
install(DIRECTORY "${tandrel_artefacts}/VST3/Tandrel EQ.vst3" DESTINATION "\${TANDREL_VST3_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${tandrel_artefacts}/LV2/Tandrel EQ.lv2" DESTINATION "\${TANDREL_LV2_DIR}" USE_SOURCE_PERMISSIONS)
install(PROGRAMS "$<TARGET_FILE:TandrelEQ_Standalone>" DESTINATION "\${TANDREL_BIN_DIR}" RENAME tandrel-eq)

add_custom_target(uninstall
    COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt"
            -P "${CMAKE_CURRENT_LIST_DIR}/TandrelUninstall.cmake"
    COMMENT "Removing the files listed in install_manifest.txt"
    VERBATIM)

# --- Debian package: cmake --build build --target package -----------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel-eq)
set(CPACK_PACKAGE_VENDOR "Tandrel")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tandrel EQ: six-band parametric equalizer (VST3, LV2, Standalone)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tandrel <packages@tandrel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
