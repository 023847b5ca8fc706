#!/usr/bin/env bash
# Rough lesson times of the six exercises, for the teacher's guide: from the
# golden plays of each exercise to its grade (tests/golden/expected/*_play),
# the verdicts a pupil sees (each banner holds for the full pause of 101
# ticks, 5.5 s, unless a key ends it) and the keys typed, plus an assumed pace
# of the pupil: the seconds to read a task and decide, per answer, and per key.
# Prints one line per exercise: answers with and without errors, keys, the
# pauses' time and the estimate in minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
expected="$root/tests/golden/expected"
TICKS_PER_SECOND=18.2065
PAUSE_TICKS=101
KEY_SECONDS=1.5  # a child typing a digit or pressing an arrow
# Seconds to read one task and decide, before typing: a part, its answers
# without errors (from the exercise's catalogue), the reading time of each.
#      part  answers  think
plays=("1     11       45"  # 4 to 9 steps to read and order
  "2     10       30"        # two series, find each rule
  "3     10       25"        # one series against ten algorithms
  "4     10       25"        # one algorithm against ten series
  "5     30       15"        # 15 charts to build, 15 examples to work out
  "6     30       15")       # 15 examples to write, 15 to work out
printf '%-8s %8s %8s %6s %10s %10s\n' part answers verdicts keys pauses_s minutes
for line in "${plays[@]}"; do
  read -r part answers think <<<"$line"
  trace="$expected/part${part}_play/trace.jsonl"
  verdicts=$(grep -cE '"name":"(RIGHT|WRONG)_BANNER"' "$trace")
  keys=$(grep -c '"ev":"key"' "$trace")
  awk -v part="$part" -v answers="$answers" -v verdicts="$verdicts" -v keys="$keys" \
    -v think="$think" -v key_s="$KEY_SECONDS" -v pause="$PAUSE_TICKS" -v tps="$TICKS_PER_SECOND" \
    'BEGIN {
      pauses = verdicts * pause / tps
      total = pauses + answers * think + keys * key_s
      printf "Часть %-2d %8d %8d %6d %10.0f %10.1f\n", part, answers, verdicts, keys, pauses, total / 60
    }'
done
