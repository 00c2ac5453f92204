#!/usr/bin/env bash
# Measures what an open editor costs, with stereo audio paced at 48 kHz by a private JACK dummy
# server behind an ALSA default device (packages: jackd2, libasound2-plugins, xvfb, xdotool). The
# Standalone runs at the server's 48 kHz and 512 samples (left to itself it opens the ALSA device
# at 44.1 kHz, and the ALSA plug-in resamples) and records a 2 kHz tone from a generator on the
# same server (its input unmuted), so the analyzer and the meters move as with music playing.
#  1. tandrel_bench's editor cases: timer repaints per second, message-thread CPU, memory per
#     extra editor, and process CPU with the editor open and closed in the same run.
#  2. The Standalone app: process CPU with its window (and editor) on screen, then with the
#     window unmapped (the editor stays alive but nothing is drawn).
# Usage: scripts/measure-editor.sh [build-dir] [seconds-per-phase] [runs] [all|bench|app]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$(dirname "$0")/../build}"
seconds="${2:-10}"
runs="${3:-3}"
parts="${4:-all}"
# A private home and X server (room for the editor at 200 %), ended with the run.
screen=2700x1200
name=measure
source "$here/scripts/lib/session.sh"
bench="$build/bench/tandrel_bench"
app="$build/TandrelEQ_artefacts/RelWithDebInfo/Standalone/Tandrel EQ"
[[ -x "$app" ]] || app="$(find "$build/TandrelEQ_artefacts" -path '*Standalone/Tandrel EQ' -type f | head -1)"

source "$here/scripts/lib/paced-audio.sh"
start_paced_audio

if [[ "$parts" != app ]]; then
    echo "== tandrel_bench editor cases"
    # Memory first, in a fresh process, so the image cache starts cold.
    "$bench" --benchmark_filter='EditorMemory' --benchmark_counters_tabular=true
    "$bench" --benchmark_filter='EditorOnScreen|ProcessCpuEditor' --benchmark_counters_tabular=true
fi
[[ "$parts" == bench ]] && exit 0

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() { # pid seconds -> percent of one core
    local pid=$1 secs=$2 hz t0 t1
    hz=$(getconf CLK_TCK)
    t0=$(cpu_ticks "$pid"); sleep "$secs"; t1=$(cpu_ticks "$pid")
    echo "scale=2; 100 * ($t1 - $t0) / ($hz * $secs)" | bc
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "== Standalone: $app"
# Each run starts the app afresh at the editor size given in the user's settings, lets it
# settle, measures with the editor on screen and then with the window unmapped (the editor
# stays alive but nothing is drawn).
for percent in 100 200; do
    mkdir -p "$HOME/.config/Tandrel"
    cat > "$HOME/.config/Tandrel/Tandrel EQ.settings" <<SCALE
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="editorScale" val="$(echo "scale=2; $percent / 100" | bc)"/>
</PROPERTIES>
SCALE
    on=() off=()
    for run in $(seq 1 "$runs"); do
        "$app" > "$work/standalone-$percent-$run.log" 2>&1 &
        app_pid=$!
        sleep 5
        window="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | tail -1 || true)"
        on+=("$(measure "$app_pid" "$seconds")")
        if [[ -n "$window" ]]; then
            [[ $run == 1 ]] && import -window root "$build/standalone-screenshot-$percent.png"
            xdotool windowunmap "$window"
            sleep 1
            off+=("$(measure "$app_pid" "$seconds")")
        fi
        kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true
        app_pid=""
    done
    echo "Standalone at $percent %, editor on screen: ${on[*]} -> median $(median "${on[@]}") % of one core"
    [[ ${#off[@]} -gt 0 ]] && echo "Standalone at $percent %, window unmapped:  ${off[*]} -> median $(median "${off[@]}") % of one core"
done
echo "audio clients on the JACK server: $(jack_lsp -s "$JACK_DEFAULT_SERVER" 2>/dev/null | grep -vc '^system:' || true) ports"
