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
work="$(mktemp -d /tmp/tandrel-main-XXXXXX)"
out="${TANDREL_CHECK_OUTPUT:-$work/output}"
mkdir -p "$out" "$work/home"

xvfb_pid=""
main_pid=""
cleanup() {
    [[ -n "$main_pid" ]] && pkill -P "$main_pid" 2>/dev/null || true
    [[ -n "$main_pid" ]] && kill "$main_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ "${keep:-0}" == 1 || -n "${TANDREL_CHECK_OUTPUT:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    keep=1
    echo "FAIL: $*" >&2
    echo "output kept in $out" >&2
    exit 1
}

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -noreset -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <&3 || fail "Xvfb did not start"
export DISPLAY=":$display_number"
python3 "$here/scripts/x11-helper.py" intern

# A fresh user: no saved Standalone settings, no presets, and no sound card on this machine.
env -u XDG_CONFIG_HOME HOME="$work/home" bash "$here/scripts/run-main.sh" >"$out/main.log" 2>&1 &
main_pid=$!

window=""
for _ in $(seq 1 600); do
    window="$(xdotool search --onlyvisible --name '^Tandrel EQ$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    kill -0 "$main_pid" 2>/dev/null || fail "the main command ended without showing a window (see $out/main.log)"
    sleep 0.5
done
[[ -n "$window" ]] || fail "no Tandrel EQ window appeared"
grep -q "Starting the Standalone app" "$out/main.log" || fail "the main command did not start the Standalone"

# The editor paints within a few frames; look until the handles are there or time is up.
eval "$(xdotool getwindowgeometry --shell "$window")"
# The editor sits at the bottom, inside the even frame a resizable window has on every side.
frame=$(((WIDTH - 1250) / 2))
editor_x=$((X + frame))
editor_y=$((Y + HEIGHT - frame - 375))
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

python3 "$here/scripts/x11-helper.py" close "$window"
for _ in $(seq 1 60); do
    kill -0 "$main_pid" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$main_pid" 2>/dev/null && fail "the Standalone did not quit when its window was closed"
wait "$main_pid" || true
main_pid=""
echo "PASS: the main command opened the Standalone with its editor and quit when the window closed"
