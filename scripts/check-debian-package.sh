#!/usr/bin/env bash
# Builds the Debian package from a finished build, runs lintian on it (any error or warning
# fails), checks its size (at most 25 MB, at most 50 MB installed), unpacks it into a temporary
# root with `dpkg -x`, checks where the files land, that the binaries carry no debug information,
# that the desktop entry and AppStream metadata validate, and loads the installed VST3 and LV2
# from there with the host test binary.
# Usage: scripts/check-debian-package.sh <build folder> <tandrel_host_tests binary>
set -euo pipefail
build="$1"
host_tests="$2"

work="$(mktemp -d /tmp/tandrel-deb-XXXXXX)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb="$(find "$work/package" -maxdepth 1 -name '*.deb' | head -n 1)"
[[ -n "$deb" ]] || { echo "FAIL: cpack made no .deb" >&2; cat "$work/cpack.log" >&2; exit 1; }
echo "package: $(basename "$deb")"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

for tool in lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# lintian: errors and warnings fail the check; information and pedantic notes are shown only.
echo "lintian:"
lintian_out="$(lintian --info --display-info "$deb" 2>&1)" || true
echo "${lintian_out:-(nothing to report)}"
if grep -E '^[EW]: ' <<<"$lintian_out" >/dev/null; then
    echo "FAIL: lintian reports errors or warnings" >&2
    exit 1
fi

deb_bytes=$(stat -c %s "$deb")
installed_kib=$(dpkg-deb --field "$deb" Installed-Size)
echo "size: $deb_bytes bytes, installs $installed_kib KiB"
((deb_bytes <= 25 * 1024 * 1024)) || { echo "FAIL: the package is larger than 25 MB" >&2; exit 1; }
((installed_kib <= 50 * 1024)) || { echo "FAIL: the package installs more than 50 MB" >&2; exit 1; }

root="$work/root"
dpkg -x "$deb" "$root"
vst3="$root/usr/lib/vst3/Tandrel EQ.vst3"
lv2="$root/usr/lib/lv2/Tandrel EQ.lv2"
share="$root/usr/share"
desktop="$share/applications/com.velanto.TandrelEQ.desktop"
metainfo="$share/metainfo/com.velanto.TandrelEQ.metainfo.xml"
for path in "$vst3"/Contents/*-linux/"Tandrel EQ.so" "$lv2/manifest.ttl" "$lv2/dsp.ttl" "$root/usr/bin/tandrel-eq" \
    "$desktop" "$metainfo" "$share/man/man1/tandrel-eq.1.gz" "$share/doc/tandrel-eq/copyright" \
    "$share/doc/tandrel-eq/changelog.Debian.gz" \
    "$share"/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/tandrel-eq.png; do
    [[ -e "$path" ]] || { echo "FAIL: the package does not install ${path#"$root"}" >&2; find "$root" >&2; exit 1; }
done
echo "installed files:"; (cd "$root" && find . -type f | sort)

for binary in "$vst3"/Contents/*-linux/"Tandrel EQ.so" "$lv2"/*.so "$root/usr/bin/tandrel-eq"; do
    if readelf -S -W "$binary" | grep -E '\.(debug_|symtab)' >/dev/null; then
        echo "FAIL: ${binary#"$root"} is not stripped" >&2
        exit 1
    fi
done

"$(dirname "$0")/check-desktop-files.sh" "$share"

TANDREL_VST3_BUNDLE_UNDER_TEST="$vst3" TANDREL_LV2_BUNDLE_UNDER_TEST="$lv2" \
    "$host_tests" --gtest_filter='Formats/HostedPlugin.*:Formats/PluginDescriptionTest.*:Lv2Bundle.*'
