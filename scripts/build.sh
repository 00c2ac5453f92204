#!/usr/bin/env bash
# Configures and builds everything (plug-in formats, tests, benchmarks, tools) in build/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${TANDREL_BUILD_DIR:-$here/build}"
build_type="${TANDREL_BUILD_TYPE:-RelWithDebInfo}"

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build "$build_dir"
