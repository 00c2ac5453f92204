#!/usr/bin/env bash
# The main job: set up the machine, build, then start the Standalone app. Without a display
# the Standalone cannot run, so a headless demonstration hosts the built VST3 instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/lib/setup-and-build.sh"

# The artefacts folder also holds JuceLibraryCode/; the binaries sit in the build type's folder.
artefacts="$build_dir/TandrelEQ_artefacts/$build_type"
standalone="$artefacts/Standalone/Tandrel EQ"
vst3="$artefacts/VST3/Tandrel EQ.vst3"

# A local display must have its X socket; a remote one (host:N) is trusted as given.
has_display() {
    [[ -n "${DISPLAY:-}" ]] || return 1
    if [[ "$DISPLAY" =~ ^(unix)?:([0-9]+) ]]; then
        [[ -S "/tmp/.X11-unix/X${BASH_REMATCH[2]}" ]]
    fi
}

if has_display; then
    echo "Starting the Standalone app on display $DISPLAY"
    exec "$standalone"
fi

echo "No display is available (DISPLAY is not set or cannot be opened): the Standalone app needs"
echo "one and is not started. Running the headless demonstration instead, which loads the built"
echo "VST3 through JUCE's hosting classes and measures its response."
echo
exec "$build_dir/tandrel_demo" "$vst3"
