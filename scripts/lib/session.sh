# Shared by the scripts that run the Standalone on a private X server (sourced, not run): a
# private home and X server, the app's start and quit through real X events, where the editor
# sits on the screen, and keeping what was seen when a step fails or the run is stopped.
#
# Before sourcing, set: here (the project folder), screen (the X screen size, e.g. 1600x1000),
# name (a short name for the temporary folder) and, for start_app, app (the Standalone binary).
# Optional: output_variable (the environment variable that may name a folder for pictures and
# logs; TANDREL_E2E_OUTPUT unless set) and kept (what a failure says it kept).
# Afterwards: $work, $out (pictures and logs), HOME inside $work, DISPLAY, also_stop (add the
# pids of other processes to end with the session), and the functions fail,
# step, x11_helper, wait_for_window, start_app LABEL (sets $window and $app_pid), quit_app,
# read_geometry, place_editor, place_editor_at_100, pointer_to and expect.

[[ -z "${app:-}" || -x "$app" ]] || { echo "Standalone not found: $app" >&2; exit 2; }
for tool in Xvfb xdotool import convert compare python3; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done

output_variable="${output_variable:-TANDREL_E2E_OUTPUT}"
kept="${kept:-screenshots and logs}"
work="$(mktemp -d "/tmp/tandrel-$name-XXXXXX")"
out="${!output_variable:-$work/output}"
mkdir -p "$out" "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME # settings and presets are read from this private home too

xvfb_pid=""
app_pid=""
also_stop=() # other processes of the run, ended with it
cleanup() {
    # The app may still be a script that starts it (the main command builds first).
    [[ -n "$app_pid" ]] && pkill -P "$app_pid" 2>/dev/null || true
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    for pid in "${also_stop[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    if [[ -z "${!output_variable:-}" && "${keep:-0}" != 1 ]]; then rm -rf "$work"; fi
}
trap cleanup EXIT
# Stopped from outside (a test runner's time limit): keep what was seen so far.
trap 'keep=1; echo "stopped; $kept kept in $out" >&2; exit 1' TERM INT

fail() {
    echo "FAIL: $*" >&2
    keep=1
    echo "$kept kept in $out" >&2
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
# Waits for the app's window while process PID runs, checking TRIES times PAUSE seconds apart;
# sets $window. Fails with ENDED when the process ends first, with NONE when time is up.
wait_for_window() { # pid tries pause ended none
    window=""
    for _ in $(seq 1 "$2"); do
        window="$(xdotool search --onlyvisible --name '^Tandrel EQ$' 2>/dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        kill -0 "$1" 2>/dev/null || fail "$4"
        sleep "$3"
    done
    [[ -n "$window" ]] || fail "$5"
}

start_app() { # label: starts the app and waits for its window
    "$app" >"$out/app-$1.log" 2>&1 &
    app_pid=$!
    wait_for_window "$app_pid" 150 0.2 "the app exited at start (see $out/app-$1.log)" "no window appeared"
}

# Closes the window as a window manager's close button does and waits for the app to end,
# checking TRIES times PAUSE seconds apart (50 times 0.2 s unless given); WHAT names it on failure.
quit_app() { # [tries pause what]
    x11_helper close "$window"
    for _ in $(seq 1 "${1:-50}"); do
        kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; return 0; }
        sleep "${2:-0.2}"
    done
    fail "${3:-the app} did not quit when its window was closed"
}

# The window's place and size on the screen: sets X, Y, WIDTH and HEIGHT.
read_geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }

# Where the editor sits on the screen, from the window's geometry (read_geometry): it fills the
# bottom of the window, below the app's own bar (and any notice bar), inside the even frame a
# resizable window has on every side. Sets editor_x and editor_y, its top-left corner.
editor_x=0
editor_y=0
place_editor() { # width height: the editor's size on the screen
    local frame=$(((WIDTH - $1) / 2))
    editor_x=$((X + frame))
    editor_y=$((Y + HEIGHT - frame - $2))
}

# Waits until the window holds the editor at 100 % (1250 x 375), then places it (place_editor).
place_editor_at_100() {
    for _ in $(seq 1 50); do
        read_geometry
        ((WIDTH >= 1250)) && break
        sleep 0.2
    done
    place_editor 1250 375
}

# Moves the pointer to a point given in the editor's design coordinates (1250 x 375), on the
# editor placed by place_editor and shown at SCALE (1 unless given).
pointer_to() { # x y [scale]
    if [[ -z "${3:-}" ]]; then
        xdotool mousemove --sync $((editor_x + $1)) $((editor_y + $2))
    else
        xdotool mousemove --sync $((editor_x + $(python3 -c "print(round($1 * $3))"))) \
            $((editor_y + $(python3 -c "print(round($2 * $3))")))
    fi
}

# Checks what the editor shows: takes a picture and inspects it until the inspection matches
# PATTERN, TRIES times (25 unless given) 0.3 s apart. The sourcing script defines picture NAME
# (writes $out/NAME.png) and inspect NAME (prints what it sees).
expect() { # name pattern [tries]
    local seen=""
    for _ in $(seq 1 "${3:-25}"); do
        picture "$1"
        seen="$(inspect "$1")"
        [[ "$seen" =~ $2 ]] && { echo "$1: $seen"; return 0; }
        sleep 0.3
    done
    fail "$1: the editor shows $seen"
}
