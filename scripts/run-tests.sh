#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. Tests that need a display run
# under a private Xvfb server.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${TANDREL_BUILD_DIR:-$here/build}"
build_type="${TANDREL_BUILD_TYPE:-RelWithDebInfo}"

bash "$here/scripts/setup.sh"
TANDREL_BUILD_DIR="$build_dir" TANDREL_BUILD_TYPE="$build_type" bash "$here/scripts/build.sh"

cd "$build_dir"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest -j2 --output-on-failure --timeout 900 "$@"
