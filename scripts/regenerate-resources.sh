#!/usr/bin/env bash
# Redraws everything under Resources/ that the artwork generator owns, copies the three font
# faces and their licence beside them, writes the contact sheet under docs/ and the
# Standalone's application icons under packaging/linux/icons/ (hicolor theme).
#
# Needs the Debian package fonts-open-sans (only for this script; a normal build uses the
# committed files). The output is deterministic: running the script twice gives identical files.
#
# Usage: scripts/regenerate-resources.sh [build folder]   (default: build-artgen)
# An existing build folder is reused as it is configured; a new one is configured without
# tests and benchmarks. Builds with one job, as the build machines are shared.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-artgen}"
fonts=/usr/share/fonts/truetype/open-sans
resources="$root/Resources"

for face in OpenSans-Light.ttf OpenSans-Regular.ttf OpenSans-Bold.ttf; do
    if [[ ! -f "$fonts/$face" ]]; then
        echo "regenerate-resources: $fonts/$face not found; install the package fonts-open-sans" >&2
        exit 1
    fi
done

# The plug-in refers to its three faces by these resource names: a light, a regular and a bold face.
mkdir -p "$resources/fonts"
for face in OpenSans-Light.ttf OpenSans-Regular.ttf OpenSans-Bold.ttf; do
    install -m 644 "$fonts/$face" "$resources/fonts/$face"
done
{
    cat /usr/share/doc/fonts-open-sans/copyright
    printf '\n\n========================================================================\n\n'
    cat /usr/share/common-licenses/Apache-2.0
} > "$resources/fonts/OpenSans-LICENSE.txt"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTANDREL_BUILD_TESTS=OFF -DTANDREL_BUILD_BENCHMARKS=OFF
else
    cmake "$build" > /dev/null
fi
ninja -C "$build" -j1 tandrel_artgen

"$build/tools/tandrel_artgen" "$resources" "$root/docs/artwork-contact-sheet.png" "$root/packaging/linux/icons"
echo "regenerate-resources: done"
