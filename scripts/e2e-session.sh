# Shared by the end-to-end scripts (sourced, not run): a private home and X server for the
# Standalone, the app's start and quit through real X events, and keeping what was seen when a
# step fails or the run is stopped.
#
# Before sourcing, set: here (the project folder), app (the Standalone binary), screen (the X
# screen size, e.g. 1600x1000) and name (a short name for the temporary folder). Afterwards:
# $work, $out (pictures and logs; $TANDREL_E2E_OUTPUT when set), HOME inside $work, DISPLAY,
# and the functions fail, step, x11_helper, start_app LABEL (sets $window and $app_pid) and
# quit_app.

[[ -x "$app" ]] || { echo "Standalone not found: $app" >&2; exit 2; }
for tool in Xvfb xdotool import convert compare python3; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done

work="$(mktemp -d "/tmp/tandrel-$name-XXXXXX")"
out="${TANDREL_E2E_OUTPUT:-$work/output}"
mkdir -p "$out" "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME # settings and presets are read from this private home too

xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    if [[ -z "${TANDREL_E2E_OUTPUT:-}" && "${keep:-0}" != 1 ]]; then rm -rf "$work"; fi
}
trap cleanup EXIT
# Stopped from outside (a test runner's time limit): keep what was seen so far.
trap 'keep=1; echo "stopped; screenshots and logs kept in $out" >&2; exit 1' TERM INT

fail() {
    echo "FAIL: $*" >&2
    keep=1
    echo "screenshots and logs kept in $out" >&2
    exit 1
}
step() { echo "--- $*"; }

# A private X server. -noreset keeps the atoms interned below alive between clients.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -noreset -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <&3 || fail "Xvfb did not start"
export DISPLAY=":$display_number"

# Without a window manager the window-close atoms do not exist, and the app only honours close
# requests when they did exist at its start (see x11-helper.py).
x11_helper() { python3 "$here/scripts/x11-helper.py" "$@"; }
x11_helper intern

window=""
start_app() { # label: starts the app and waits for its window
    "$app" >"$out/app-$1.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 1 150); do
        window="$(xdotool search --onlyvisible --name '^Tandrel EQ$' 2>/dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the app exited at start (see $out/app-$1.log)"
        sleep 0.2
    done
    [[ -n "$window" ]] || fail "no window appeared"
}

quit_app() {
    x11_helper close "$window"
    for _ in $(seq 1 50); do
        kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; return 0; }
        sleep 0.2
    done
    fail "the app did not quit when its window was closed"
}
