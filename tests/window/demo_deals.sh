#!/usr/bin/env bash
# A demo in the window deals the same on every showing: one key script with
# --clock, played three times at once on a private Xvfb, twice with the same
# clock (the traces must be the same, byte for byte) and once a second later
# (its deals must differ: the clock, not chance, made them the same).
# Usage: demo_deals.sh ALGO_BINARY ALGO_RES. Exit 77: Xvfb missing.
set -uo pipefail
algo=$(realpath "$1")
res=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tools Xvfb
enter_work_folder "$res"
start_xvfb || { echo "FAIL: Xvfb did not come up"; exit 1; }

# Часть 1 dealt after Enter; Часть 5 dealt after Enter, then again after a
# verdict's pause, with no key to start it.
cat >demo.keys <<'KEYS'
Enter wait 20 Esc wait 5
Down Down Down Down Enter wait 5
Alt+G Enter idle
"27" Enter idle
wait 5 Esc wait 5 Esc
KEYS
pids=()
for run in a:09:00:00 b:09:00:00 c:09:00:01; do
  "$algo" --clock "${run#*:}" --keys demo.keys --trace "${run%%:*}.jsonl" \
    >"${run%%:*}.out" 2>&1 &
  pids+=($!)
done
failures=0
for i in 0 1 2; do
  wait "${pids[$i]}" || { echo "FAIL: run $i ended with $?: $(cat ./*.out)"; failures=1; }
done
[ "$failures" = 0 ] || exit 1

deals() { grep '"ev":"question".*"dealt"' "$1"; }
# A result is stamped with the wall clock, which two runs may see a second
# apart; everything else must be the same.
unstamped() { sed -E 's/,"date":"[0-9-]+","time":"[0-9:]+"//' "$1" >"$1.unstamped"; }
unstamped a.jsonl
unstamped b.jsonl
if ! cmp -s a.jsonl.unstamped b.jsonl.unstamped; then
  echo "FAIL: the same demo and clock gave two traces:"
  diff a.jsonl.unstamped b.jsonl.unstamped | head -20
  exit 1
fi
if [ "$(deals a.jsonl | grep -c '"part5"')" != 2 ]; then
  echo "FAIL: the demo did not reach the second example of Часть 5"
  exit 1
fi
if [ "$(deals a.jsonl)" = "$(deals c.jsonl)" ]; then
  echo "FAIL: a clock a second later dealt the same"
  exit 1
fi
echo "the same trace twice ($(wc -l <a.jsonl) lines), another deal a second later"
