#!/usr/bin/env bash
# How soon a digit typed into an answer field is on the screen, in the window
# on a private Xvfb: first with no input method, then with ibus-daemon running
# and SDL using it (SDL_IM_MODULE=ibus). With ibus it must be as fast: the
# window's wait is SDL's own, so the input method's answers wake it too.
# Usage: typing_latency.sh ALGO_BINARY ALGO_RES PROBE_SO. Exit 77: a tool is missing.
set -uo pipefail
algo=$(realpath "$1")
res=$(realpath "$2")
probe=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tools Xvfb xdotool ibus-daemon dbus-daemon dbus-monitor
enter_work_folder "$res"
# ibus keeps its address and settings under HOME: a private one.
export HOME=$work/home
mkdir -p "$HOME"
start_xvfb || { echo "skipped: Xvfb does not start"; exit 77; }
printf 'Down wait 9 Enter\n' >keys  # Часть 2: the cursor blinks in an answer field

# measure NAME: types a digit (and takes it back) fifteen times at uneven moments
# and prints the median milliseconds from the key to the next present.
measure() {
  : >presents
  : >typed
  ALGO_PRESENT_LOG=$work/presents LD_PRELOAD=$probe "$algo" --keys keys >/dev/null 2>err.txt &
  local pid=$! window
  cleanup_pids+=("$pid")
  window=$(window_of "$pid") || { echo "FAIL: $1: no window"; cat err.txt; return 1; }
  xdotool windowfocus "$window"
  sleep 2
  local i
  for i in $(seq 15); do
    date +%s%N >>typed
    xdotool key 5
    sleep 0.25
    xdotool key BackSpace
    sleep "0.$((300 + i * 37))"
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  awk 'NR == FNR { p[n++] = $1; next }
       { for (i = 0; i < n; i++) if (p[i] > $1) { print (p[i] - $1) / 1e6; break } }' \
    presents typed | sort -n | awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : -1) }'
}

plain=$(measure plain) || exit 1
echo "without an input method: $plain ms"

# SDL reaches ibus through a session bus (and ibus's portal on it): a private one.
dbus-daemon --session --nofork --print-address=3 3>bus_address 2>/dev/null &
cleanup_pids+=($!)
for _ in $(seq 100); do
  [ -s bus_address ] && break
  sleep 0.05
done
[ -s bus_address ] || { echo "skipped: no D-Bus session bus comes up"; exit 77; }
DBUS_SESSION_BUS_ADDRESS=$(head -1 bus_address)
export DBUS_SESSION_BUS_ADDRESS
ibus-daemon --panel=disable --config=disable --emoji-extension=disable >ibus.log 2>&1 &
cleanup_pids+=($!)
address_file=
for _ in $(seq 100); do
  address_file=$(ls "$HOME"/.config/ibus/bus/* 2>/dev/null | head -1)
  [ -n "$address_file" ] && break
  sleep 0.05
done
[ -n "$address_file" ] || { echo "skipped: ibus-daemon does not come up"; cat ibus.log; exit 77; }
# The keys must really go through ibus: its input context is asked about each.
dbus-monitor --session "interface='org.freedesktop.IBus.InputContext',member='ProcessKeyEvent'" \
  >monitor.txt 2>&1 &
cleanup_pids+=($!)
sleep 0.3
export SDL_IM_MODULE=ibus
with_ibus=$(measure ibus) || exit 1
echo "with ibus: $with_ibus ms"
asked=$(grep -c 'member=ProcessKeyEvent' monitor.txt)
if [ "$asked" -lt 30 ]; then
  echo "FAIL: ibus was asked about $asked key events, fewer than the 30 keys typed"
  exit 1
fi
awk -v p="$plain" -v i="$with_ibus" 'BEGIN {
  if (p < 0 || i < 0) { print "FAIL: no present after a key"; exit 1 }
  # A key is shown at the next tick (55 ms at most); ibus adds its round trip
  # (some 10 ms here), and a busy machine a little more.
  if (i > 90 || i > p + 30) { printf "FAIL: with ibus %.1f ms against %.1f ms\n", i, p; exit 1 }
}'
