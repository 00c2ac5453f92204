# Paced audio for scripts that run the Standalone (sourced after session.sh, not run): a private
# JACK dummy server at 48 kHz / 512 (packages jackd2 and libasound2-plugins), an ALSA default
# device that plays to it and records a 2 kHz tone from a generator on it, and the Standalone's
# own settings: input unmuted (it mutes its input until told otherwise, against feedback) and the
# device opened at the server's rate and block size (left to itself it opens 44.1 kHz and the ALSA
# plug-in resamples).
#
# start_paced_audio: sets JACK_DEFAULT_SERVER, adds the server and the generator to also_stop.

start_paced_audio() {
    local tool
    for tool in jackd jack_metro jack_lsp; do
        command -v "$tool" >/dev/null || fail "missing tool: $tool (package jackd2)"
    done
    # One server name per script: JACK keeps a machine-wide table of eight servers, and a server
    # that ended without unregistering (its clients killed under it) keeps its row until a server
    # of the same name starts again. Names unique per run filled the table after a few interrupted runs.
    export JACK_DEFAULT_SERVER="tandrel-$name"
    cat > "$HOME/.asoundrc" <<'ALSA'
pcm.!default {
    type plug
    slave.pcm "tandreljack"
}
pcm.tandreljack {
    type jack
    playback_ports { 0 system:playback_1 1 system:playback_2 }
    capture_ports { 0 tone:60_bpm 1 tone:60_bpm }
}
ALSA
    jackd -r -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 -C 2 -P 2 >"$out/jackd.log" 2>&1 &
    also_stop+=($!)
    for _ in $(seq 1 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.2; done
    # One beat a second lasting all but 10 ms of it, rising and falling over 20 ms: an almost
    # steady tone (the generator needs a gap between beats).
    jack_metro -n tone -f 2000 -A 0.5 -D 990 -a 2 -d 2 -b 60 >"$out/tone.log" 2>&1 &
    also_stop+=($!)
    for _ in $(seq 1 50); do jack_lsp | grep -q '^tone:' && break; sleep 0.2; done
    jack_lsp | grep -q '^tone:60_bpm$' || fail "the tone generator did not start (see $out/tone.log)"

    mkdir -p "$HOME/.config"
    cat > "$HOME/.config/Tandrel EQ.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="shouldMuteInput" val="0"/>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="default" audioInputDeviceName="default"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
SETTINGS
}
