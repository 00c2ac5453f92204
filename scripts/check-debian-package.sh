#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a temporary root with
# `dpkg -x`, checks where the files land, and loads the installed VST3 and LV2 from there with
# the host test binary.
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

root="$work/root"
dpkg -x "$deb" "$root"
vst3="$root/usr/lib/vst3/Tandrel EQ.vst3"
lv2="$root/usr/lib/lv2/Tandrel EQ.lv2"
for path in "$vst3"/Contents/*-linux/"Tandrel EQ.so" "$lv2/manifest.ttl" "$lv2/dsp.ttl" "$root/usr/bin/tandrel-eq"; do
    [[ -e "$path" ]] || { echo "FAIL: the package does not install ${path#"$root"}" >&2; find "$root" >&2; exit 1; }
done
echo "installed files:"; (cd "$root" && find . -type f | sort)

TANDREL_VST3_BUNDLE_UNDER_TEST="$vst3" TANDREL_LV2_BUNDLE_UNDER_TEST="$lv2" \
    "$host_tests" --gtest_filter='Formats/HostedPlugin.*:Formats/PluginDescriptionTest.*:Lv2Bundle.*'
