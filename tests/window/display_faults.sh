#!/usr/bin/env bash
# The window under faults of the display, on private Xvfb servers: the X
# server dying, the window killed or destroyed from outside, SIGTERM, no
# display or one that cannot be reached, and fullscreen without a window
# manager.
# Usage: display_faults.sh ALGO_BINARY ALGO_RES. Exit 77: Xvfb or xdotool missing.
set -uo pipefail
algo=$(realpath "$1")
res=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tools Xvfb xdotool import compare
enter_work_folder "$res"

LOST="algo: the display connection was lost"

# start_algo [ARGS...]: the program on the current display; waits for its window.
# A job in the background of a script starts with SIGINT ignored: the
# program gets it back as a terminal would give it.
start_algo() {
  env --default-signal=INT "$algo" "$@" >out.txt 2>err.txt &
  ALGO_PID=$!
  cleanup_pids+=("$ALGO_PID")
  WINDOW=$(window_of "$ALGO_PID")
}

# expect_end WHAT CODE LINE: the program ends within a second with CODE and
# LINE as the whole of its stderr.
expect_end() {
  local what=$1 code=$2 line=$3
  for _ in $(seq 20); do
    kill -0 "$ALGO_PID" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$ALGO_PID" 2>/dev/null; then
    fail "$what: still running a second later"
    kill -9 "$ALGO_PID" 2>/dev/null
    wait "$ALGO_PID" 2>/dev/null
    return
  fi
  wait "$ALGO_PID"
  local rc=$?
  [ "$rc" -eq "$code" ] || fail "$what: exit code $rc, not $code"
  [ "$(cat err.txt)" = "$line" ] || fail "$what: stderr was: $(cat err.txt)"
}

# The X server dies, 20 times: in the menu (a wait for a key alone) and in
# an answer field (sleeps until the next tick, and a blinking cursor).
printf 'Down Enter\n' >editor.keys
for i in $(seq 20); do
  start_xvfb || { fail "Xvfb did not start"; continue; }
  if [ $((i % 2)) -eq 0 ]; then start_algo --keys editor.keys; else start_algo; fi ||
    fail "run $i: no window"
  sleep 0.$((RANDOM % 4))
  kill "$XVFB_PID"
  expect_end "X server killed (run $i)" 1 "$LOST"
  stop_xvfb
done

# The client killed by the X server, and the window destroyed from outside.
for how in windowkill windowclose; do
  start_xvfb || { fail "Xvfb did not start"; continue; }
  start_algo || fail "$how: no window"
  xdotool "$how" "$WINDOW"
  expect_end "$how" 1 "$LOST"
  stop_xvfb
done

# An ordinary end tears the window down without a word (the handlers above
# must not take the window's own destruction for a fault).
if start_xvfb; then
  printf 'wait 9 Esc\n' >esc.keys
  start_algo --keys esc.keys || fail "Esc: no window"
  expect_end "Esc in the menu" 0 ""
  stop_xvfb
else
  fail "Xvfb did not start"
fi

# SIGTERM and SIGINT end a waiting run at once, in the menu and in an answer
# field, by the signal (128 + its number), as they end a headless run.
for signal in TERM INT; do
  code=$((128 + $(kill -l "$signal")))
  for keys in "" "Down Enter"; do
    start_xvfb || { fail "Xvfb did not start"; continue; }
    printf '%s\n' "$keys" >term.keys
    start_algo --keys term.keys --trace term.jsonl || fail "SIG$signal: no window"
    sleep 0.5
    kill -"$signal" "$ALGO_PID"
    expect_end "SIG$signal (keys \"$keys\")" "$code" ""
    grep -q '"ev":"screen"' term.jsonl || fail "SIG$signal (keys \"$keys\"): the trace so far is lost"
    stop_xvfb
  done
  env --default-signal=INT "$algo" --headless --keys term.keys --linger 1000000000 >out.txt 2>err.txt &
  ALGO_PID=$!
  sleep 0.5
  kill -"$signal" "$ALGO_PID"
  expect_end "SIG$signal headless" "$code" ""
done

# Without algo.res and without a terminal the message is shown in a message
# box: a stop signal ends it, and so does the X server's end, with the code
# of the missing file and one line for the lost display.
mkdir -p nores
ln "$algo" nores/algo 2>/dev/null || cp "$algo" nores/algo  # away from the build's algo.res
for how in TERM INT server; do
  start_xvfb || { fail "Xvfb did not start"; continue; }
  (cd nores && exec env --default-signal=INT ./algo) >out.txt 2>err.txt &
  ALGO_PID=$!
  for _ in $(seq 40); do
    [ "$(xdotool search --name . 2>/dev/null | wc -l)" -gt 0 ] && [ -s out.txt ] && break
    sleep 0.05
  done
  sleep 0.5
  kill -0 "$ALGO_PID" 2>/dev/null || fail "message box ($how): the program did not wait in it"
  case $how in
    server) kill "$XVFB_PID"; code=2 ;;
    *) kill -"$how" "$ALGO_PID"; code=$((128 + $(kill -l "$how"))) ;;
  esac
  for _ in $(seq 20); do
    kill -0 "$ALGO_PID" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$ALGO_PID" 2>/dev/null; then
    fail "message box ($how): still running a second later"
    kill -9 "$ALGO_PID"
  fi
  wait "$ALGO_PID"
  rc=$?
  [ "$rc" -eq "$code" ] || fail "message box ($how): exit code $rc, not $code"
  sleep 0.2
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/cwd" 2>/dev/null)" = "$work/nores" ] || continue
    fail "message box ($how): process ${p#/proc/} is left behind"
    kill -9 "${p#/proc/}"
  done
  lost=$(grep -c "^$LOST\$" err.txt)
  [ "$lost" -eq $([ "$how" = server ] && echo 1 || echo 0) ] ||
    fail "message box ($how): the lost display told $lost times: $(cat err.txt)"
  stop_xvfb
done

# No display, and one that cannot be reached: one line that says which.
HOW='; run "algo --headless" to use the program without a window'
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR= "$algo" >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 1 ] || fail "no display: exit code $rc"
[ "$(cat err.txt)" = "algo: cannot open a window: no DISPLAY set$HOW" ] ||
  fail "no display: stderr was: $(cat err.txt)"
free=$(( $(ls /tmp/.X11-unix 2>/dev/null | tr -dc '0-9\n' | sort -n | tail -1) + 17 ))
env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:$free "$algo" >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 1 ] || fail "unreachable display: exit code $rc"
[ "$(cat err.txt)" = "algo: cannot open a window: cannot connect to DISPLAY=:$free$HOW" ] ||
  fail "unreachable display: stderr was: $(cat err.txt)"

# Fullscreen and back without a window manager: the picture fills the
# screen, then the window again exactly as before.
size_of() { xdotool getwindowgeometry --shell "$1" | awk -F= '/WIDTH/ {w = $2} /HEIGHT/ {h = $2} END {print w "x" h}'; }
# wait_size SIZE: until the window has that size (3 s at most), then a moment to be drawn.
wait_size() {
  for _ in $(seq 60); do
    [ "$(size_of "$WINDOW")" = "$1" ] && break
    sleep 0.05
  done
  sleep 0.3
}
if start_xvfb 1280x1024x24; then
  start_algo || fail "fullscreen: no window"
  sleep 0.5
  windowed=$(size_of "$WINDOW")
  import -window root before.png
  xdotool windowfocus --sync "$WINDOW" key F11
  wait_size 1280x1024
  import -window root full.png
  [ "$(size_of "$WINDOW")" = 1280x1024 ] || fail "fullscreen: the window is $(size_of "$WINDOW")"
  xdotool key F11
  wait_size "$windowed"
  import -window root after.png
  [ "$(size_of "$WINDOW")" = "$windowed" ] ||
    fail "fullscreen: back to $(size_of "$WINDOW"), not $windowed"
  differ=$(compare -metric AE before.png after.png null: 2>&1)
  [ "$differ" = 0 ] || fail "fullscreen: $differ pixels differ from before after leaving it"
  # Drawn at the screen's size: the picture reaches where the desktop was.
  desktop=$(convert before.png -crop 1x1+5+5 -format '%[hex:p{0,0}]' info:)
  left=$(convert full.png -crop 1x1+100+512 -format '%[hex:p{0,0}]' info:)
  [ "$left" != "$desktop" ] || fail "fullscreen: the picture does not fill the screen"
  kill "$ALGO_PID"
  wait "$ALGO_PID" 2>/dev/null
  stop_xvfb
else
  fail "Xvfb did not start"
fi

# Sized from outside beyond any screen: the window keeps to its cap (a frame
# buffer that large would overflow), and draws as before once sized back.
if start_xvfb 1280x1024x24; then
  start_algo || fail "oversize: no window"
  sleep 0.5
  windowed=$(size_of "$WINDOW")
  import -window root before.png
  for size in "30000 30000" "32767 400" "400 32767"; do
    xdotool windowsize "$WINDOW" $size
    sleep 0.5
    kill -0 "$ALGO_PID" 2>/dev/null || { fail "oversize $size: the program died: $(head -c 300 err.txt)"; break; }
    read -r w h < <(size_of "$WINDOW" | tr x ' ')
    [ "$w" -le 8192 ] && [ "$h" -le 8192 ] || fail "oversize $size: the window is ${w}x$h"
  done
  if kill -0 "$ALGO_PID" 2>/dev/null; then
    xdotool windowsize "$WINDOW" ${windowed/x/ }
    wait_size "$windowed"
    import -window root after.png
    differ=$(compare -metric AE before.png after.png null: 2>&1)
    [ "$differ" = 0 ] || fail "oversize: $differ pixels differ once sized back"
    kill "$ALGO_PID"
    wait "$ALGO_PID" 2>/dev/null
  fi
  stop_xvfb
else
  fail "Xvfb did not start"
fi

finish "all display faults handled"
