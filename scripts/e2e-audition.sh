#!/usr/bin/env bash
# End-to-end check of hearing a band alone, done the way a user does it: the Standalone runs on
# a private X server with a 2 kHz tone at its input (a private JACK dummy server paces the audio
# and a tone generator feeds the app's ALSA capture), and is driven only with the mouse (real X
# events; Ctrl is held through X as well). What is checked is what the user sees:
#  - the analyzer's peak at 2 kHz, which stands while the bands are heard as usual;
#  - holding band 1's handle (a high-pass at 20 Hz) with Ctrl: what it takes away lies below
#    20 Hz, so the tone's peak drops out of the analyzer, and the handle wears the audition ring;
#    letting go brings the peak back; the same with band 6 (a low-pass at 20 kHz) held with the
#    middle button;
#  - the selected band's SOLO switch: band 6 selected and latched, the peak drops out while the
#    pointer is elsewhere; band 3 (a bell at 1 kHz) selected, the latch follows it and the tone
#    is heard through its band-pass; SOLO off, the peak stands as at first.
#
# Usage: scripts/e2e-audition.sh [path of the Standalone binary]
# Needs: Xvfb, xdotool, imagemagick, python3, jackd2 (jackd, jack_metro, jack_lsp) and
# libasound2-plugins. Pictures and logs stay in $TANDREL_E2E_OUTPUT (default: a temporary
# folder, kept and printed on failure).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/TandrelEQ_artefacts/RelWithDebInfo/Standalone/Tandrel EQ}"
screen=1600x1000
name=e2e-audition
source "$here/scripts/lib/session.sh"
source "$here/scripts/lib/paced-audio.sh"

# Design coordinates (1250 x 375): the handles of bands 1 and 6 (20 Hz and 20 kHz at 0 dB), the
# type icons of the strips of bands 3 and 6, the SOLO switch, and a point on the background.
handle1=(446 175)
handle6=(930 175)
strip3=(600 302)
strip6=(891 302)
solo=(292 104)
away=(1240 200)

start_paced_audio

picture() { # name
    import -window root -crop "1250x375+$editor_x+$editor_y" +repage "$out/$1.png"
}

# What a picture shows: the height (in pixels above the analyzer's floor) of the spectrum's
# orange line in the columns around 2 kHz, and how many pixels of the audition colour ring
# each of bands 1 and 6's handles.
inspect() { # name
    python3 - "$out/$1.png" "${handle1[@]}" "${handle6[@]}" <<'PY'
import subprocess, sys
path = sys.argv[1]
h1 = (int(sys.argv[2]), int(sys.argv[3]))
h6 = (int(sys.argv[4]), int(sys.argv[5]))
raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
def px(x, y):
    i = (y * 1250 + x) * 3
    return raw[i], raw[i + 1], raw[i + 2]
# The analyzer spans x 396..966 and y 78..281; 2 kHz lies about 51 columns right of 1 kHz (720).
top, floor = 78, 270
peak = 0
for x in range(762, 782):
    for y in range(top, floor):
        r, g, b = px(x, y)
        if r > 170 and r - b > 60 and g > 110:
            peak = max(peak, floor - y)
            break
def ring(h):
    n = 0
    for x in range(h[0] - 9, h[0] + 10):
        for y in range(h[1] - 9, h[1] + 10):
            r, g, b = px(x, y)
            n += r > 200 and 150 < g < 220 and b < 120
    return n
print(f"peak={peak} ring1={ring(h1)} ring6={ring(h6)}")
PY
}

click_at() { # x y
    pointer_to "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.3
}

# Peak heights: the tone at -9 dBFS stands well over 100 pixels above the floor; what is left of
# it below 20 Hz or above 20 kHz stays in the analyzer's floor.
standing='peak=(1[0-9]{2}|[2-9][0-9]{2})'
gone='peak=([0-9]|[1-3][0-9])'

step "the editor opens and the tone stands at 2 kHz in the analyzer"
start_app first
place_editor_at_100
pointer_to "${away[@]}"
expect opened "^$standing ring1=0 ring6=0\$"

step "Ctrl held on band 1's handle: only what the high-pass takes away is heard"
pointer_to "${handle1[@]}"
xdotool keydown ctrl
xdotool mousedown 1
expect held-band-1 "^$gone ring1=[1-9][0-9]* ring6=0\$"
xdotool mouseup 1
xdotool keyup ctrl
pointer_to "${away[@]}"
expect released-band-1 "^$standing ring1=0 ring6=0\$"

step "the middle button held on band 6's handle"
pointer_to "${handle6[@]}"
xdotool mousedown 2
expect held-band-6 "^$gone ring1=0 ring6=[1-9][0-9]*\$"
xdotool mouseup 2
pointer_to "${away[@]}"
expect released-band-6 "^$standing ring1=0 ring6=0\$"

step "band 6 selected and SOLO latched"
click_at "${strip6[@]}"
click_at "${solo[@]}"
pointer_to "${away[@]}"
expect latched-band-6 "^$gone ring1=0 ring6=[1-9][0-9]*\$"

step "band 3 selected: the latch follows it and the tone is heard through its band-pass"
click_at "${strip3[@]}"
pointer_to "${away[@]}"
expect latched-band-3 "^$standing ring1=0 ring6=0\$"

step "SOLO off"
click_at "${solo[@]}"
pointer_to "${away[@]}"
expect unlatched "^$standing ring1=0 ring6=0\$"
quit_app

echo "PASS: holding a handle (Ctrl or the middle button) and the SOLO switch each play only the band's region, as the analyzer shows, and the heard band wears its ring"
