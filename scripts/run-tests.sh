#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Tests that need a display run
# under a private Xvfb server.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/lib/setup-and-build.sh"

cd "$build_dir"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest -j2 --output-on-failure --timeout 900 "$@"
