#!/usr/bin/env bash
# The Windows program's window under wine on a private Xvfb: the menu as the
# golden play recorded it (its shot, and the window captured made 1600 x 1200
# and sampled back), keys from the X server reach the program (into "Часть 3"
# and out, seen in the trace and in the journal it keeps in %APPDATA%), and
# F10 ends it with 0. Usage: windows_window.sh ALGO_EXE ALGO_RES WINE OUT_DIR
# (on DISPLAY when set, else on an Xvfb of its own).
set -uo pipefail
exe=$(realpath "$1")
res=$(realpath "$2")
wine=$3
out=$4
root=$(cd "$(dirname "$0")/.." && pwd)
GOLDEN_DIR=$root/tests/golden
source "$root/scripts/xvfb.sh"
source "$root/tests/window/golden_shots.sh"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
cp "$exe" algo.exe
cp "$res" algo.res
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ALGO_PID=
trap '[ -n "$ALGO_PID" ] && kill "$ALGO_PID" 2>/dev/null; stop_xvfb' EXIT
# wine's desktop takes the display it first started on: the caller's, when
# it has one (scripts/windows_test.sh).
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb 1600x1200x24 || { echo "FAIL: Xvfb did not start"; exit 1; }
fi

# The journal of a window run goes to %APPDATA%\algo\journal.csv.
appdata=$("$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
journal=$("$wine" winepath -u "$appdata\\algo\\journal.csv" 2>/dev/null | tr -d '\r')
rm -f "$journal"

printf 'shot menu\n' >menu.keys
"$wine" algo.exe --keys menu.keys --shots shots --trace trace.jsonl >out.txt 2>err.txt &
ALGO_PID=$!
window=
for i in $(seq 200); do
  window=$(xdotool search --name '^Алгоритмы$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "no window ($(cat err.txt))"
# The shot is there once it reads whole: it appears before its last bytes.
for i in $(seq 200); do
  [ -f shots/menu.png ] && identify shots/menu.png >/dev/null 2>&1 && break
  sleep 0.05
done
if [ ! -f shots/menu.png ]; then
  fail "the run never reached the menu's shot"
else
  differ=$(differing_pixels shots/menu.png "$GOLDEN_DIR/expected/menu_moves/shots/start.png")
  [ "$differ" = 0 ] || fail "the menu's shot: $differ pixels differ from the golden one"
fi
if [ -n "$window" ]; then
  differ=unknown
  for i in $(seq 20); do
    xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1200 2>/dev/null
    sleep 0.3
    import -window "$window" window.png 2>/dev/null || continue
    [ "$(identify -format '%wx%h' window.png)" = 1600x1200 ] || continue
    differ=$(differing_pixels window.png "$GOLDEN_DIR/expected/menu_moves/shots/start.png")
    [ "$differ" = 0 ] && break
  done
  [ "$differ" = 0 ] || fail "the window's menu: $differ pixels differ from the golden shot"
  # Into "Часть 3", out with Esc, then F10 in the menu.
  xdotool windowfocus "$window" 2>/dev/null
  for key in Down Down Return; do
    xdotool key "$key"
    sleep 0.3
  done
  sleep 1
  import -window "$window" part3.png 2>/dev/null
  xdotool key Escape
  sleep 1
  xdotool key F10
fi
code=timeout
for i in $(seq 100); do
  if ! kill -0 "$ALGO_PID" 2>/dev/null; then
    wait "$ALGO_PID"
    code=$?
    break
  fi
  sleep 0.1
done
ALGO_PID=
[ "$code" = 0 ] || fail "F10 ended the program with $code ($(cat err.txt))"
keys=$(grep -c '"ev":"key"' trace.jsonl 2>/dev/null)
[ "${keys:-0}" -ge 5 ] || fail "the trace shows ${keys:-0} keys, not the 5 typed"
if grep -q 'Алгоритмы. Часть 3;1;0;;0;0;0;[0-9]*;прервано' "$journal" 2>/dev/null; then
  cp "$journal" journal.csv
else
  fail "no line of «Часть 3» in $journal"
fi
[ "$failures" -eq 0 ] && echo "the window under wine: the menu as recorded, keys reach it, F10 ends it with 0, the journal in %APPDATA%"
exit $((failures > 0))
