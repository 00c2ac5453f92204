#!/usr/bin/env bash
# Fails when a C++ file tracked by git differs from what the project's .clang-format makes of it.
# It only checks; `clang-format -i FILE` applies the style.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above differ from .clang-format; run clang-format -i on them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
