#!/usr/bin/env bash
# Measures the window under a private Xvfb: the start to the first frame
# against a minimal SDL program, memory and threads, and how often the
# program wakes and how much CPU it takes while it waits (in the menu, in a
# blinking answer field, at Часть 3's choice and in verdict pauses), and the CPU a present costs
# (the menu bar moved once a tick). See docs/performance.md.
# Usage: scripts/measure_window.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
source "$root/scripts/xvfb.sh"

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
# shellcheck disable=SC2046
c++ -O2 -o "$work/minimal_window" "$root/bench/window/minimal_window.cpp" $(sdl2-config --cflags --libs)
c++ -O2 -shared -fPIC -o "$work/probe.so" "$root/bench/window/first_frame_probe.cpp" -ldl
start_xvfb || { echo "Xvfb is not installed" >&2; exit 1; }
cd "$build"

# first_frame PROGRAM...: milliseconds from the start to the first present.
first_frame() {
  local start line
  start=$(date +%s%N)
  LD_PRELOAD="$work/probe.so" "$@" 2>"$work/probe.err" >/dev/null &
  local pid=$!
  for _ in $(seq 200); do
    line=$(grep -m1 first-frame "$work/probe.err" || true)
    [ -n "$line" ] && break
    sleep 0.02
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  set -- $line
  echo $((($2 - start) / 1000000)) "$4" "$6"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "== start to first frame (ms, median of 9; RSS and threads at that moment)"
: >"$work/peer" && : >"$work/algo"
for _ in $(seq 9); do
  first_frame "$work/minimal_window" >>"$work/peer"
  first_frame ./algo >>"$work/algo"
done
peer=$(cut -d' ' -f1 "$work/peer" | median)
algo=$(cut -d' ' -f1 "$work/algo" | median)
echo "minimal SDL program: $peer ms, RSS $(cut -d' ' -f2 "$work/peer" | median) kB, threads $(cut -d' ' -f3 "$work/peer" | median)"
echo "algo:                $algo ms, RSS $(cut -d' ' -f2 "$work/algo" | median) kB, threads $(cut -d' ' -f3 "$work/algo" | median)"
awk -v a="$algo" -v p="$peer" 'BEGIN {printf "ratio: %.2f\n", a / p}'

# Sums over the threads of PID: context switches and CPU nanoseconds.
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{n += $1} END {print n}'; }

# idle NAME KEYS: starts algo with the key script, lets it settle, then
# counts wakeups and CPU over the measuring time.
idle() {
  local name=$1
  printf '%s\n' "$2" >"$work/keys"
  ./algo --keys "$work/keys" >/dev/null 2>&1 &
  local pid=$!
  sleep "$3"
  local s0 c0 s1 c1
  s0=$(switches "$pid") c0=$(cpu_ns "$pid")
  sleep "$seconds"
  s1=$(switches "$pid") c1=$(cpu_ns "$pid")
  local rss threads
  rss=$(awk '/VmRSS/ {print $2}' /proc/"$pid"/status)
  threads=$(awk '/Threads/ {print $2}' /proc/"$pid"/status)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v t="$seconds" -v r="$rss" -v th="$threads" \
    'BEGIN {printf "%-8s %6.1f wakeups/s  %6.3f %% CPU  RSS %d kB  %d threads\n", n, s / t, c / t / 1e7, r, th}'
}

echo "== waiting, over $seconds s"
idle menu "" 1.5
idle editor "Down Enter" 2
# Часть 3's choice: a key wait with nothing else due, inside an exercise.
idle choice "Down Down Enter" 2
# Answers in Часть 3 every 103 ticks: one verdict pause after the other.
pauses="Down Down Enter wait 20"
for _ in $(seq 12); do pauses+=' "1" wait 103'; done
idle pause "$pauses" 2.5
# One Down a tick in the menu: two rows redrawn and one present each time.
moves=""
for _ in $(seq 400); do moves+=" Down wait 1"; done
idle presents "$moves" 1.5
