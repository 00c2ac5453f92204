#!/usr/bin/env bash
# Runs the README's main command on a private X server, as a user with a display would, and
# checks what appears: the Standalone's window, with a freshly opened editor that shows the six
# band handles at their default frequencies on a flat line although no audio device runs. Then
# closes the window and expects the app to quit.
#
# Needs: Xvfb, xdotool, imagemagick (import, convert), python3. The picture and the app's output
# stay in $TANDREL_CHECK_OUTPUT (default: a temporary folder, printed on failure).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
screen=1600x1000
name=main
output_variable=TANDREL_CHECK_OUTPUT
kept=output
source "$here/scripts/lib/session.sh"

# A fresh user (the session's private home): no saved Standalone settings, no presets, and no
# sound card on this machine.
bash "$here/scripts/run-main.sh" >"$out/main.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" 600 0.5 "the main command ended without showing a window (see $out/main.log)" \
    "no Tandrel EQ window appeared"
grep -q "Starting the Standalone app" "$out/main.log" || fail "the main command did not start the Standalone"

# The editor paints within a few frames; look until the handles are there or time is up.
read_geometry
place_editor 1250 375
verdict=""
for _ in $(seq 1 20); do
    sleep 0.5
    import -window root -crop "1250x375+$editor_x+$editor_y" +repage "$out/editor.png"
    if verdict="$(python3 "$here/scripts/check-default-handles.py" "$out/editor.png" 2>&1)"; then
        break
    fi
done
echo "$verdict"
[[ "$verdict" == *PASS* ]] || fail "the fresh editor does not show the default handles"

quit_app 60 0.5 "the Standalone"
echo "PASS: the main command opened the Standalone with its editor and quit when the window closed"
