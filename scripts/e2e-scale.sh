#!/usr/bin/env bash
# End-to-end check of the editor's size, done the way a user does it: the Standalone runs on a
# private X server and is driven only with real X input (xdotool). A click on the version text
# opens the size menu; the keyboard picks 150 %; the window grows to the editor's new size and
# the editor shows the default handles at their scaled places. The app quits and starts again at
# 150 % (the choice is remembered in the user's ~/.config), then goes back to 100 % the same way.
#
# Usage: scripts/e2e-scale.sh [path of the Standalone binary]
# Needs: Xvfb, xdotool, imagemagick (import, convert), python3. Pictures and logs stay in
# $TANDREL_E2E_OUTPUT (default: a temporary folder, kept and printed on failure).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/TandrelEQ_artefacts/RelWithDebInfo/Standalone/Tandrel EQ}"
# Room for the editor at 200 %.
screen=2700x1200
name=e2e-scale
source "$here/scripts/lib/session.sh"
settings="$HOME/.config/Tandrel/Tandrel EQ.settings"

# Waits until the window holds an editor of the given width, then checks the handles in a
# picture of it. The editor fills the bottom of the window, below the app's own bar.
expect_editor() { # name scale width height
    local name=$1 scale=$2 width=$3 height=$4 verdict=""
    for _ in $(seq 1 50); do
        read_geometry
        ((WIDTH >= width && WIDTH <= width + 16)) && break
        sleep 0.2
    done
    ((WIDTH >= width && WIDTH <= width + 16)) || fail "$name: the window is ${WIDTH} wide for an editor of ${width}"
    place_editor "$width" "$height"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/$name-window.png"
    xdotool mousemove --sync $((X + WIDTH - 40)) $((Y + 5))
    for _ in $(seq 1 30); do
        sleep 0.3
        import -window root -crop "${width}x${height}+$editor_x+$editor_y" +repage "$out/$name.png"
        if verdict="$(python3 "$here/scripts/check-default-handles.py" "$out/$name.png" "$scale" 2>&1)"; then
            break
        fi
    done
    echo "$name: $verdict" | tail -n 1
    [[ "$verdict" == *PASS* ]] || fail "$name: the editor at ${scale}x does not show its handles in place"
}

# Opens the size menu with a click on the version text (design position 40, 19) and moves down
# the list of 75, 100, 125, 150, 175 and 200 % to the wanted entry.
choose_size() { # scale steps-down
    pointer_to 40 19 "$1"
    sleep 0.3
    xdotool click 1
    sleep 1
    for _ in $(seq 1 "$2"); do xdotool key Down; sleep 0.15; done
    xdotool key Return
}

remembered() { # scale: true when the settings file holds it
    local stored
    stored="$(grep -o 'name="editorScale" val="[^"]*"' "$settings" 2>/dev/null | sed 's/.*val="\(.*\)"/\1/')"
    [[ -n "$stored" ]] && python3 -c "import sys; sys.exit(abs(float('$stored') - $1) > 1e-9)"
}

expect_remembered() { # scale
    for _ in $(seq 1 20); do remembered "$1" && return 0; sleep 0.2; done
    fail "$1 was not remembered (settings: $(cat "$settings" 2>/dev/null))"
}

step "a new user's editor opens at 100 %"
start_app first
expect_editor first 1 1250 375
[[ ! -e "$settings" ]] || fail "a size was stored before the user chose one"

step "the size menu on the version text picks 150 %"
choose_size 1 4
expect_editor at150 1.5 1875 562
expect_remembered 1.5
quit_app

step "the next session starts at 150 %"
start_app second
expect_editor second 1.5 1875 562

step "back to 100 % through the menu"
choose_size 1.5 2
expect_editor back 1 1250 375
expect_remembered 1
quit_app

echo "PASS: the size menu scales the editor with real input, and the size is remembered across sessions"
