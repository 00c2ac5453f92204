#!/usr/bin/env bash
# Runs the per-user install (`cmake --install <build>`, the home folder layout) into a
# temporary DESTDIR and checks what lands in ~/.local/share: the desktop entry naming the
# installed program, the icons and the AppStream metadata (validated by check-desktop-files.sh),
# the manual page, and stripped binaries. The build's install manifest is left as it was.
# Usage: scripts/check-user-install.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d /tmp/tandrel-user-install-XXXXXX)"
manifest="$build/install_manifest.txt"
[[ -f "$manifest" ]] && cp -p "$manifest" "$work/manifest.saved"
restore() {
    if [[ -f "$work/manifest.saved" ]]; then cp -p "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$work"
}
trap restore EXIT

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
DESTDIR="$work/root" cmake --install "$build" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }
home="$work/root$prefix"
share="$home/.local/share"
[[ -d "$share/applications" ]] || { echo "FAIL: no per-user layout under $home (prefix $prefix)" >&2; find "$work/root" -maxdepth 4 >&2; exit 1; }

grep -qx "Exec=$prefix/.local/bin/tandrel-eq" "$share/applications/com.velanto.TandrelEQ.desktop" ||
    { echo "FAIL: the desktop entry does not start $prefix/.local/bin/tandrel-eq" >&2; exit 1; }
[[ -f "$share/man/man1/tandrel-eq.1.gz" ]] || { echo "FAIL: no manual page" >&2; exit 1; }
for binary in "$home/.local/bin/tandrel-eq" "$home/.vst3/Tandrel EQ.vst3"/Contents/*/"Tandrel EQ.so" \
    "$home/.lv2/Tandrel EQ.lv2"/*.so; do
    [[ -f "$binary" ]] || { echo "FAIL: $binary not installed" >&2; exit 1; }
    if readelf -S -W "$binary" | grep -E '\.(debug_|symtab)' >/dev/null; then
        echo "FAIL: $binary is not stripped" >&2
        exit 1
    fi
done
"$(dirname "$0")/check-desktop-files.sh" "$share"
