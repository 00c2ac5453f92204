#!/usr/bin/env bash
# Makes the README's picture of the product: the Standalone on a private X server (the shared
# end-to-end session set-up), a factory preset chosen with the preset strip's arrow so the
# curve shows some shape, and the window cropped out of a screen capture.
#
# Usage: scripts/make-screenshot.sh [path of the Standalone binary] [output PNG]
# Default output: docs/screenshot.png. Needs: Xvfb, xdotool, imagemagick, python3.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/TandrelEQ_artefacts/RelWithDebInfo/Standalone/Tandrel EQ}"
target="${2:-$here/docs/screenshot.png}"
screen=1600x1000
name=screenshot
source "$here/scripts/lib/session.sh"

next_preset_xy=(403 21) # the strip's "next" arrow, in the 1250 x 375 editor

start_app main
read_geometry
place_editor 1250 375
pointer_to "${next_preset_xy[@]}"
sleep 0.3
xdotool click 1
xdotool mousemove --sync 1590 990 # out of the picture
sleep 3                           # let the analyzer and meters draw a few frames

import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out/screenshot.png"
mkdir -p "$(dirname "$target")"
cp "$out/screenshot.png" "$target"
quit_app
echo "screenshot: $target (${WIDTH}x${HEIGHT})"
