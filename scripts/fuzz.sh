#!/usr/bin/env bash
# Runs every fuzz target built by scripts/clang_build.sh for ALGO_FUZZ_SECONDS
# (default 30) each, starting from its seeds in tests/fuzz/corpus/TARGET.
# Fails on the first finding (crash, sanitizer report, leak, timeout, memory
# blow-up); the input that did it is left in build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build-fuzz/tests/fuzz"
seconds=${ALGO_FUZZ_SECONDS:-30}
work="$root/build-fuzz/corpus"
findings="$root/build-fuzz/findings"
mkdir -p "$findings"
status=0
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  [ -x "$bin/$target" ] || { echo "fuzz: $target not built, skipped"; continue; }
  mkdir -p "$work/$target"
  # Images of the screen's size (64004 bytes) and more.
  max_len=4096
  [ "$target" = font_and_image_fuzz ] && max_len=70000
  log="$findings/$target.log"
  if "$bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$work/$target" "$seeds" >"$log" 2>&1; then
    echo "fuzz: $target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs," \
      "$(grep -o 'cov: [0-9]*' "$log" | tail -1)"
  else
    echo "fuzz: $target FOUND A FAULT (log: $log)"
    tail -40 "$log"
    status=1
  fi
done
exit $status
