#!/usr/bin/env bash
# Measures what an open editor costs, with stereo audio paced at 48 kHz by a private JACK dummy
# server behind an ALSA default device (packages: jackd2, libasound2-plugins, xvfb, xdotool).
#  1. tandrel_bench's editor cases: timer repaints per second, message-thread CPU, memory per
#     extra editor, and process CPU with the editor open and closed in the same run.
#  2. The Standalone app: process CPU with its window (and editor) on screen, then with the
#     window unmapped (the editor stays alive but nothing is drawn).
# Usage: scripts/measure-editor.sh [build-dir] [seconds-per-phase]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$(dirname "$0")/../build}"
seconds="${2:-10}"
# A private home and X server (room for the editor at 200 %), ended with the run.
screen=2700x1200
name=measure
source "$here/scripts/lib/session.sh"
bench="$build/bench/tandrel_bench"
app="$build/TandrelEQ_artefacts/RelWithDebInfo/Standalone/Tandrel EQ"
[[ -x "$app" ]] || app="$(find "$build/TandrelEQ_artefacts" -path '*Standalone/Tandrel EQ' -type f | head -1)"

export JACK_DEFAULT_SERVER="tandrel-measure-$$"
cat > "$HOME/.asoundrc" <<'ALSA'
pcm.!default {
    type plug
    slave.pcm "tandreljack"
}
pcm.tandreljack {
    type jack
    playback_ports { 0 system:playback_1 1 system:playback_2 }
    capture_ports { 0 system:capture_1 1 system:capture_2 }
}
ALSA

jackd -r -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 -C 2 -P 2 > "$work/jackd.log" 2>&1 &
also_stop+=($!)
sleep 2

echo "== tandrel_bench editor cases"
# Memory first, in a fresh process, so the image cache starts cold.
"$bench" --benchmark_filter='EditorMemory' --benchmark_counters_tabular=true
"$bench" --benchmark_filter='EditorOnScreen|ProcessCpuEditor' --benchmark_counters_tabular=true

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() { # pid seconds -> percent of one core
    local pid=$1 secs=$2 hz t0 t1
    hz=$(getconf CLK_TCK)
    t0=$(cpu_ticks "$pid"); sleep "$secs"; t1=$(cpu_ticks "$pid")
    echo "scale=1; 100 * ($t1 - $t0) / ($hz * $secs)" | bc
}

echo "== Standalone: $app"
"$app" > "$work/standalone.log" 2>&1 &
app_pid=$!
sleep 5
window="$(xdotool search --pid "$app_pid" 2>/dev/null | tail -1 || true)"
echo "audio clients on the JACK server: $(jack_lsp -s "$JACK_DEFAULT_SERVER" 2>/dev/null | grep -vc '^system:' || true) ports"
echo "Standalone CPU, editor on screen: $(measure "$app_pid" "$seconds") % of one core"
if [[ -n "$window" ]]; then
    import -window root "$build/standalone-screenshot.png" && echo "screenshot: $build/standalone-screenshot.png"
    xdotool windowunmap "$window"
    sleep 1
    echo "Standalone CPU, window unmapped:  $(measure "$app_pid" "$seconds") % of one core"
fi
