#!/usr/bin/env bash
# End-to-end check of the preset workflow, done the way a new user does it: the Standalone
# runs on a private X server and is driven only with real X input (xdotool). It picks the
# factory preset "JAZZ" from the list, turns band 1's gain knob, saves the result under a new
# name through the save box, quits, starts again, loads another preset and then the saved
# one, and checks that the parameters came back: through the preset files on disk and by
# comparing screenshots of the editor.
#
# Usage: scripts/e2e-presets.sh [path of the Standalone binary]
# Needs: Xvfb, xdotool, imagemagick (import, compare), python3.
# Screenshots and the app's output stay in $TANDREL_E2E_OUTPUT (default: a temporary folder,
# printed at the end).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/TandrelEQ_artefacts/RelWithDebInfo/Standalone/Tandrel EQ}"
screen=1600x1000
name=e2e
source "$here/scripts/lib/session.sh"
preset_dir="$HOME/.local/share/Tandrel/Tandrel EQ"
factory_xml="$here/Resources/FactoryPresets.xml"

# Editor geometry (pixels inside the 1250 x 375 editor). The strip sits at (360, 8, 375, 27)
# in the 38-pixel top panel: previous 26 wide, gap 4, next 26, gap 4, list 188, gap 4,
# save 58, gap 4, delete 58.
list_xy=(514 21)
save_xy=(641 21)
ok_xy=(744 264)      # the boxes' OK button: (650, 245, 188, 38)
gain_knob_xy=(286 299) # gainKnob (261, 274, 51, 51), bound to the selected band: band 1
rest_xy=(5 5)        # a spot that reacts to nothing, for the pointer while taking pictures
view_size="850x262"   # knobs, curve and analyzer, where a preset's values show,
view_xy=(150 78)      # from this corner

open_app() { # label: starts the app and finds its editor
    start_app "$1"
    read_geometry
    ((WIDTH >= 1250 && HEIGHT >= 375)) || fail "window ${WIDTH}x${HEIGHT} cannot hold the editor"
    place_editor 1250 375
    echo "window $window at $X,$Y ${WIDTH}x${HEIGHT}; editor at $editor_x,$editor_y"
    settled_shot "start-$1"
}

click() { pointer_to "$1" "$2"; sleep 0.2; xdotool click 1; sleep 0.5; }
keys() { xdotool key --delay 120 "$@"; sleep 0.5; }

shot() {
    pointer_to "${rest_xy[@]}"
    import -window root -crop "1250x375+$editor_x+$editor_y" +repage "$out/$1.png"
    import -window root -crop "${view_size}+$((editor_x + view_xy[0]))+$((editor_y + view_xy[1]))" +repage "$out/$1-view.png"
}

# Number of differing pixels between the preset-dependent areas of two pictures.
view_difference() { compare -metric AE -fuzz 1% "$out/$1-view.png" "$out/$2-view.png" null: 2>&1 || true; }

# Waits, with a generous deadline instead of a fixed pause, until the screen shows what a step
# should have made of it. The knobs, curve and strips (the view) only change with the preset's
# values; the meters and the analyzer never draw there without audio.
#   settled_shot NAME            until two pictures in a row agree (the editor finished painting)
#   changed_shot NAME BEFORE     until the view differs from picture BEFORE
#   same_shot NAME REFERENCE     until the view equals picture REFERENCE
settled_shot() {
    shot "$1"
    for _ in $(seq 1 50); do
        cp "$out/$1-view.png" "$out/$1-previous-view.png"
        sleep 0.2
        shot "$1"
        [[ "$(view_difference "$1-previous" "$1")" == 0 ]] && return 0
    done
    fail "the editor never settled for $1"
}
changed_shot() {
    for _ in $(seq 1 50); do
        shot "$1"
        [[ "$(view_difference "$2" "$1")" != 0 ]] && return 0
        sleep 0.2
    done
    return 1
}
same_shot() {
    for _ in $(seq 1 50); do
        shot "$1"
        [[ "$(view_difference "$2" "$1")" == 0 ]] && return 0
        sleep 0.2
    done
    return 1
}
wait_for_file() {
    for _ in $(seq 1 50); do
        [[ -f "$1" ]] && return 0
        sleep 0.2
    done
    return 1
}

# Choose a list entry with the keyboard once the list's pop-up is open (arrow keys, Return),
# after opening it with a click on the list.
# The list's pop-up opens over the editor below the list; the keys are sent only once it is on
# screen (a pop-up that opened late would otherwise stay open over the view), and the step ends
# when it has closed again. It is seen in a strip of plain panel just below the list, where
# nothing else ever changes.
popup_area() { import -window root -crop "188x36+$((editor_x + 420))+$((editor_y + 40))" +repage "$out/popup-$1.png"; }
popup_shown() { [[ "$(compare -metric AE -fuzz 1% "$out/popup-closed.png" "$out/popup-now.png" null: 2>&1 || true)" != 0 ]]; }
pick_from_list() {
    pointer_to "${rest_xy[@]}"
    popup_area closed
    click "${list_xy[@]}"
    local opened=0
    for _ in $(seq 1 50); do
        popup_area now
        popup_shown && { opened=1; break; }
        sleep 0.2
    done
    ((opened)) || fail "the preset list did not open"
    keys "$@" Return
    for _ in $(seq 1 50); do
        popup_area now
        popup_shown || return 0
        sleep 0.2
    done
    fail "the preset list did not close"
}

save_as() {
    click "${save_xy[@]}"
    keys ctrl+a BackSpace
    xdotool type --delay 80 "$1"
    sleep 0.5
    shot "save-box-$2"
    click "${ok_xy[@]}"
}

# Parameter values of a preset file, or of a factory preset when given "factory:NAME".
params() {
    python3 - "$1" "$factory_xml" <<'EOF'
import sys, xml.etree.ElementTree as ET
source, factory = sys.argv[1], sys.argv[2]
if source.startswith("factory:"):
    name = source[len("factory:"):]
    root = next(p for p in ET.parse(factory).getroot() if p.get("presetName") == name)
else:
    root = ET.parse(source).getroot()
for p in sorted(root.iter("PARAM"), key=lambda p: p.get("id")):
    print(p.get("id"), p.get("value"))
EOF
}

# Compares two parameter lists; prints the identifiers that differ by more than a tolerance.
differing_params() {
    python3 - "$1" "$2" <<'EOF'
import sys
def load(path):
    return {k: float(v) for k, v in (line.split() for line in open(path) if line.strip())}
a, b = load(sys.argv[1]), load(sys.argv[2])
# Parameters added after the factory presets were written: a file without one stands for its default.
added_since = {"responseMode": 0.0, **{f"eqPlacement_{band}": 0.0 for band in range(1, 7)}}
unmatched = [k for k in sorted(set(a) ^ set(b)) if added_since.get(k) != a.get(k, b.get(k))]
if unmatched:
    print("ids:", unmatched)
for k in sorted(a.keys() & b.keys()):
    if abs(a[k] - b[k]) > 1e-3:
        print(k, a[k], b[k])
EOF
}

#==============================================================================
step "first start with an empty home folder"
open_app first
cp "$out/start-first.png" "$out/start.png"
cp "$out/start-first-view.png" "$out/start-view.png"

step "pick JAZZ from the list (fifth factory entry, no user presets yet)"
pick_from_list Down Down Down Down Down
changed_shot jazz start || fail "picking JAZZ changed nothing on screen"
settled_shot jazz

step "turn band 1's gain knob up by 50 pixels"
pointer_to "${gain_knob_xy[@]}"
xdotool mousedown 1
for dy in 10 20 30 40 50; do
    pointer_to "${gain_knob_xy[0]}" $((gain_knob_xy[1] - dy))
    sleep 0.1
done
xdotool mouseup 1
changed_shot edited jazz || fail "turning the gain knob changed nothing on screen"
settled_shot edited

step "save as 'E2E Bright' through the save box"
save_as "E2E Bright" first
saved="$preset_dir/E2E Bright.preset"
wait_for_file "$saved" || fail "no preset file was written at $saved"
settled_shot saved

params "$saved" >"$out/saved.params"
params factory:JAZZ >"$out/jazz.params"
differing_params "$out/jazz.params" "$out/saved.params" >"$out/saved-vs-jazz.txt"
echo "saved preset differs from JAZZ in:"; cat "$out/saved-vs-jazz.txt"
[[ "$(cut -d' ' -f1 "$out/saved-vs-jazz.txt")" == "eqGain_1" ]] ||
    fail "the saved preset should differ from JAZZ in eqGain_1 only"

step "quit"
quit_app

step "start again"
open_app second
cp "$out/start-second-view.png" "$out/restarted-view.png"

step "pick CLASSIC (the entry after the user preset)"
# The restored session has 'E2E Bright' current, so its row is highlighted when the list opens.
pick_from_list Down
changed_shot classic restarted || fail "loading CLASSIC changed nothing on screen"
settled_shot classic

step "pick 'E2E Bright' again"
pick_from_list Up
same_shot reloaded saved || true
difference="$(view_difference saved reloaded)"
echo "pixels differing between the saved and the reloaded view: $difference"
[[ "$difference" == 0 ]] || fail "the reloaded preset does not look like the saved one"

step "save the reloaded state under a second name and compare the files"
save_as "E2E Check" second
check="$preset_dir/E2E Check.preset"
wait_for_file "$check" || fail "no preset file was written at $check"
params "$check" >"$out/check.params"
differing_params "$out/saved.params" "$out/check.params" >"$out/check-vs-saved.txt"
[[ ! -s "$out/check-vs-saved.txt" ]] || { cat "$out/check-vs-saved.txt"; fail "the reloaded parameters differ from the saved ones"; }

quit_app
echo "PASS: preset saved, reloaded after a restart, parameters identical (screenshots in $out)"
