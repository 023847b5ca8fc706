#!/usr/bin/env bash
# Measures the peak memory of a headless run whose key script is at the size
# cap (16 MB, one typed text: a key per byte), against a run of one key, and
# prints the bytes per key. Needs GNU time (Debian package "time").
# usage: scripts/measure_key_script_memory.sh [build folder, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/algo.res" "$work/"
cd "$work"
keys=$((16 * 1024 * 1024 - 6))
{ printf '"'; head -c "$keys" /dev/zero | tr '\0' 'a'; printf '" F10'; } > big.keys
printf 'F10\n' > small.keys
peak_kb() { /usr/bin/time -f %M "$build/algo" --headless --keys "$1" 2>&1 >/dev/null | tail -1; }
big=$(peak_kb big.keys)
small=$(peak_kb small.keys)
echo "script of $(stat -c %s big.keys) bytes, $keys keys: peak ${big} kB, one key: ${small} kB"
echo "bytes per key: $(( (big - small) * 1024 / keys ))"
