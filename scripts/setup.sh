#!/usr/bin/env bash
# Installs whatever a fresh Debian 12 machine lacks to build and test Tandrel EQ. Run as root.
# Packages already present are left alone, so running it again costs a few seconds.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    juce-modules-source            # JUCE 7.0.5 modules and CMake package (pulls the X11, ALSA, FreeType dev packages)
    libfftw3-dev                   # the analyzer's transforms (the binaries load libfftw3-single3)
    libgtest-dev googletest        # unit tests
    libbenchmark-dev               # benchmarks
    xvfb xauth                     # headless display for the editor and Standalone tests
    jackd2 libasound2-plugins      # paced audio for scripts/measure-editor.sh (private JACK dummy server)
    xdotool imagemagick bc python3 # Standalone runs: real X input, screenshots, window-close requests
    clang-format                   # style check in CI
    patch                          # applies cmake/juce-patches to the build's copy of the JUCE modules
    serdi                          # the tests parse the LV2 bundle's Turtle files
    dpkg-dev binutils              # the Debian package (cpack, dpkg-shlibdeps) and the shipped-binary check (nm, strings, readelf)
    lintian file                   # the package check: lintian on the .deb, icon sizes
    desktop-file-utils appstream   # desktop-file-validate and appstreamcli for the desktop entry and metadata
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "All build and test packages are present."
fi
