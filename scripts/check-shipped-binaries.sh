#!/usr/bin/env bash
# Checks that what users install carries no plug-in hosting: JUCE's VST3 and LV2 host classes
# (and the LV2 host's lilv library) are compiled only into the tests and tools.
# Usage: scripts/check-shipped-binaries.sh <binary>...   (the VST3 .so, the LV2 .so, the Standalone)
set -euo pipefail
(($# > 0)) || { echo "usage: $0 <binary>..." >&2; exit 2; }

# Names that only JUCE's hosting code defines (class names survive in demangled symbols and in
# type-info strings even when the symbols are hidden).
patterns='VST3PluginFormat|LV2PluginFormat|VST3PluginInstance|VST3HostContext|lv2_host::|lilv_world_new|lilv_plugin_instantiate'
status=0
for binary in "$@"; do
    [[ -f "$binary" ]] || { echo "FAIL: $binary does not exist" >&2; status=1; continue; }
    found="$( { nm -D --defined-only -C "$binary" 2>/dev/null || true; nm -C "$binary" 2>/dev/null || true; strings -a "$binary"; } \
              | grep -E -o "$patterns" | sort -u || true)"
    if [[ -n "$found" ]]; then
        echo "FAIL: $binary contains hosting code: $(echo $found)" >&2
        status=1
    else
        echo "ok: $binary ($(nm -D --defined-only "$binary" | wc -l) exported symbols, none from hosting)"
    fi
done
exit $status
