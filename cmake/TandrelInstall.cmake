# Installing what users run: the VST3 and LV2 bundles and the Standalone app, with the app's
# desktop entry, icons, AppStream metadata and manual page.
#
# The layout follows the install prefix, decided when installing:
#  - prefix = the home folder of whoever configured the build (the default): per-user folders,
#    ~/.vst3, ~/.lv2 and ~/.local/bin, where hosts look without any setting, and ~/.local/share
#    for the desktop files (applications, icons/hicolor, metainfo, man);
#  - any other prefix (`cmake --install build --prefix /usr/local`, the Debian package's /usr):
#    <prefix>/lib/vst3, <prefix>/lib/lv2, <prefix>/bin, <prefix>/share (and share/doc).
# Installed binaries are stripped whatever the build type; the build tree keeps its own.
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
        set(TANDREL_SHARE_DIR .local/share)
        set(TANDREL_DOC_DIR \"\")
    else()
        set(TANDREL_VST3_DIR lib/vst3)
        set(TANDREL_LV2_DIR lib/lv2)
        set(TANDREL_BIN_DIR bin)
        set(TANDREL_SHARE_DIR share)
        set(TANDREL_DOC_DIR share/doc/tandrel-eq)
    endif()
    message(STATUS \"Tandrel EQ layout under \${CMAKE_INSTALL_PREFIX}: \${TANDREL_VST3_DIR}, \${TANDREL_LV2_DIR}, \${TANDREL_BIN_DIR}\")
")

set(tandrel_artefacts "${CMAKE_BINARY_DIR}/TandrelEQ_artefacts/$<CONFIG>")
install(DIRECTORY "${tandrel_artefacts}/VST3/Tandrel EQ.vst3" DESTINATION "\${TANDREL_VST3_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${tandrel_artefacts}/LV2/Tandrel EQ.lv2" DESTINATION "\${TANDREL_LV2_DIR}" USE_SOURCE_PERMISSIONS)
install(PROGRAMS "$<TARGET_FILE:TandrelEQ_Standalone>" DESTINATION "\${TANDREL_BIN_DIR}" RENAME tandrel-eq)

# The Debian package's revision of this upstream version (its changelog names both).
set(TANDREL_DEBIAN_REVISION 1)

# Strip, desktop integration and documents: cmake/TandrelInstallExtras.cmake, run with the layout above.
install(CODE "
    set(TANDREL_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
    set(TANDREL_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
    set(TANDREL_VERSION \"${PROJECT_VERSION}-${TANDREL_DEBIAN_REVISION}\")
    set(TANDREL_STRIP \"${CMAKE_STRIP}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/TandrelInstallExtras.cmake\")
")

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
# A Debian revision makes the package non-native, so its changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TANDREL_DEBIAN_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "six-band parametric equalizer plug-in (VST3, LV2, standalone)")
# The extended description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tandrel EQ is a six-band parametric equalizer. Each band has its own bypass,
type (high-pass, low shelf, two peak bands, high shelf, low-pass), frequency,
gain and Q; the bands sit between a smoothed input gain and a smoothed output
gain and are followed by a dry/wet mix. The editor shows a live spectrum
behind the response curve, with one draggable handle per band, meters and
user and factory presets.
.
This package installs the equalizer as a VST3 plug-in (/usr/lib/vst3), an LV2
plug-in (/usr/lib/lv2) and a standalone application (tandrel-eq) with its
desktop entry.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tandrel.example/plugins/tandrel-eq")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tandrel <packages@tandrel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The three binaries each carry the same artwork (about 8 MB that does not compress): the
# finished package is compressed again with xz at its strongest preset, whose 64 MB window
# spans all three, so the second and third copies cost almost nothing.
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/TandrelRecompressDeb.cmake")
include(CPack)
