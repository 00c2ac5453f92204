#!/usr/bin/env bash
# End-to-end check of a band's placement, chosen the way a user does it: the Standalone runs on a
# private X server and is driven only with the mouse (real X events, no keyboard). A right-click
# on band 3's handle opens the placement menu and "Mid" is clicked: band 3's strip then carries
# its mark. Dragging the handle up makes the mid and side responses differ, and the curve draws a
# line for each. A right-click on the strip and "Stereo" bring back the one white line.
#
# Usage: scripts/e2e-placement.sh [path of the Standalone binary]
# Needs: Xvfb, xdotool, imagemagick, python3. Pictures and logs stay in $TANDREL_E2E_OUTPUT
# (default: a temporary folder, kept and printed on failure).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/TandrelEQ_artefacts/RelWithDebInfo/Standalone/Tandrel EQ}"
screen=1600x1000
name=e2e-placement
source "$here/scripts/lib/session.sh"

# Design coordinates (1250 x 375): band 3's handle at 1 kHz and 0 dB, band 3's strip (on its type
# icon, away from the value fields), and the mark on the corner of that icon.
handle=(720 175)
strip=(600 302)
mark=(613 323)

# Writes a picture of the editor to $out/NAME.png.
picture() { # name
    import -window root -crop "1250x375+$editor_x+$editor_y" +repage "$out/$1.png"
}

# What a picture shows: whether the mark stands on band 3's strip, and in how many columns of the
# plot each side's line colour shows (light blue and orange; a 1.5-pixel line shares its colour
# with the black around it, so the hue counts, not the exact colour; a handle spans ten columns).
inspect() { # name
    python3 - "$out/$1.png" "${mark[@]}" <<'PY'
import subprocess, sys
path, mx, my = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
def px(x, y):
    i = (y * 1250 + x) * 3
    return raw[i], raw[i + 1], raw[i + 2]
def near(c, rgb, tol):
    return all(abs(a - b) <= tol for a, b in zip(c, ((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255)))
marked = near(px(mx, my), 0x7AAD0D, 24)
first = second = 0
for x in range(396 + 43, 396 + 570 - 32):
    column = [px(x, y) for y in range(79, 79 + 193)]
    first += any(b > 120 and b - r > 70 for r, g, b in column)
    second += any(r > 120 and r - b > 70 for r, g, b in column)
print(f"mark={int(marked)} first={first} second={second}")
PY
}

# Right-clicks at a design point, waits for the menu and clicks the item (0: Stereo ... 4: Side).
# The menu lists a "Placement" heading and the five placements, 22 pixels apart at 100 %.
choose() { # x y item
    pointer_to "$1" "$2"
    sleep 0.3
    xdotool click 3
    local menu=""
    for _ in $(seq 1 25); do
        menu="$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -n 1 || true)"
        [[ -n "$menu" ]] && break
        sleep 0.2
    done
    [[ -n "$menu" ]] || fail "no menu opened at ($1, $2)"
    local geometry
    geometry="$(xdotool getwindowgeometry --shell "$menu")"
    local MX MY MW MH
    MX="$(sed -n 's/^X=//p' <<<"$geometry")"
    MY="$(sed -n 's/^Y=//p' <<<"$geometry")"
    MW="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
    MH="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
    import -window root "$out/menu-$3.png"
    xdotool mousemove --sync $((MX + MW / 2)) $((MY + MH - 13 - 22 * (4 - $3)))
    # A menu takes no click in its first moments (so the press that opened it cannot choose);
    # click until it closes.
    for _ in $(seq 1 5); do
        sleep 0.6
        xdotool click 1
        sleep 0.4
        if ! xdotool search --onlyvisible --name '^menu$' >/dev/null 2>&1; then
            # Away from where the menu was, so the picture shows the editor beneath it again.
            pointer_to 1240 200
            sleep 0.5
            return 0
        fi
    done
    fail "the menu did not take the click on item $3"
}

step "the editor opens with every band on Stereo"
start_app first
place_editor_at_100
# One white line: only the handles of bands 1 (blue), 4 and 5 (orange and red) show those hues.
expect opened '^mark=0 first=[0-9] second=(1[5-9]|2[0-9]|3[0-5])$'

step "a right-click on band 3's handle and a click on \"Mid\""
choose "${handle[@]}" 3
expect mid '^mark=1 first=([5-9][0-9]|[1-9][0-9]{2,}) second=[0-9]+$'

step "dragging the handle up lifts the mid line away from the side line"
pointer_to "${handle[@]}"
xdotool mousedown 1
for dy in 5 10 15 20 25 30 35 40; do
    pointer_to "${handle[0]}" $((handle[1] - dy))
    sleep 0.05
done
xdotool mouseup 1
expect lifted '^mark=1 first=[1-9][0-9]{2,} second=[1-9][0-9]{2,}$'

step "a right-click on band 3's strip and a click on \"Stereo\""
choose "${strip[@]}" 0
expect stereo '^mark=0 first=[0-9] second=(1[5-9]|2[0-9]|3[0-5])$'
quit_app

echo "PASS: the placement menu on a handle and on a strip sets the band's placement with the mouse alone, and the curve shows a line per side while it is placed"
