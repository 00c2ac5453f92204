#!/usr/bin/env bash
# Validates the Standalone's desktop integration as installed under a share folder (the
# package's /usr/share, or ~/.local/share after a per-user install): the desktop entry with
# desktop-file-validate, the AppStream metadata with appstreamcli (offline), and the hicolor
# icons (PNG files of the size their folder names).
# Usage: scripts/check-desktop-files.sh <share folder>
set -euo pipefail
share="$1"
desktop="$share/applications/com.velanto.TandrelEQ.desktop"
metainfo="$share/metainfo/com.velanto.TandrelEQ.metainfo.xml"

echo "desktop-file-validate $desktop"
out="$(desktop-file-validate "$desktop" 2>&1)" || { echo "$out" >&2; echo "FAIL: desktop entry" >&2; exit 1; }
[[ -z "$out" ]] || { echo "$out" >&2; echo "FAIL: desktop-file-validate has remarks" >&2; exit 1; }

echo "appstreamcli validate --no-net $metainfo"
appstreamcli validate --no-net --pedantic "$metainfo" || { echo "FAIL: AppStream metadata" >&2; exit 1; }

icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
for size in 16 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/$icon_name.png"
    [[ -f "$icon" ]] || { echo "FAIL: no ${size}x${size} icon $icon" >&2; exit 1; }
    info="$(file -b "$icon")"
    [[ "$info" == "PNG image data, $size x $size, "* ]] || { echo "FAIL: $icon is $info" >&2; exit 1; }
done
echo "desktop files: valid"
