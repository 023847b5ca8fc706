#!/usr/bin/env bash
# The window on a Wayland compositor (weston, SDL_VIDEODRIVER=wayland): the
# menu shows as recorded, keys from the compositor's keyboard reach the
# program (the arrows and typed digits), SIGTERM ends it quietly by the
# signal, and a killed compositor ends it with code 1 and the display-lost
# line, in the menu and in an answer field.
#
# weston's headless backend offers no seat, and SDL 2.26's Wayland driver
# crashes in SDL_Init without one (a bare SDL_Init does too), so weston runs
# on its X11 backend, as a window of a private Xvfb: its seat's keyboard is
# that window's, which xdotool types into. The program itself sees only the
# compositor: DISPLAY is not set for it.
# Usage: wayland.sh ALGO_BINARY ALGO_RES GOLDEN_DIR.
# Exit 77: weston, Xvfb, xdotool or ImageMagick missing.
set -uo pipefail
algo=$(realpath "$1")
res=$(realpath "$2")
GOLDEN_DIR=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/golden_shots.sh"
need_tools weston weston-screenshooter Xvfb xdotool convert compare
enter_work_folder "$res"
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
ALGO_PID= WESTON_PID=
LOST="algo: the display connection was lost"
SOCKET=algo-test

# start_weston: a compositor 1600 x 1200 (each screen pixel exactly 5 x 6 of
# its pixels once kiosk-shell makes the window fill it); sets WESTON_PID and
# WESTON_WINDOW, its window on the X server.
start_weston() {
  weston --backend=x11-backend.so --use-pixman --width=1600 --height=1200 \
    --shell=kiosk-shell.so --socket=$SOCKET --idle-time=0 --no-config --debug \
    --log="$work/weston.log" 2>/dev/null &
  WESTON_PID=$!
  cleanup_pids+=("$WESTON_PID")
  WESTON_WINDOW=
  local i
  for i in $(seq 100); do
    [ -S "$work/$SOCKET" ] && WESTON_WINDOW=$(xdotool search --class 'Weston Compositor' | head -1)
    [ -n "$WESTON_WINDOW" ] && break
    sleep 0.05
  done
  [ -n "$WESTON_WINDOW" ] || return 1
  # The pointer out of the picture: at the bottom right corner its arrow
  # lies outside the output.
  xdotool mousemove 1599 1199
  xdotool windowfocus "$WESTON_WINDOW"
}

stop_weston() {
  [ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null
  wait "$WESTON_PID" 2>/dev/null
  WESTON_PID=
  rm -f "$work/$SOCKET" "$work/$SOCKET.lock"
}

start_algo() {
  env -u DISPLAY WAYLAND_DISPLAY=$SOCKET SDL_VIDEODRIVER=wayland "$algo" "$@" >out.txt 2>err.txt &
  ALGO_PID=$!
  cleanup_pids+=("$ALGO_PID")
}

# shows SHOT_OF_MENU_MOVES: whether the compositor's output, sampled back,
# is that golden shot (tried for two seconds).
shows() {
  local i differ=unknown
  for i in $(seq 10); do
    sleep 0.2
    rm -f wayland-screenshot-*.png
    WAYLAND_DISPLAY=$SOCKET weston-screenshooter >/dev/null 2>&1 || continue
    mv wayland-screenshot-*.png output.png 2>/dev/null || continue
    differ=$(differing_pixels output.png "$GOLDEN_DIR/expected/menu_moves/shots/$1.png")
    [ "$differ" = 0 ] && return 0
  done
  echo "$differ pixels differ"
  return 1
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
  fi
  wait "$ALGO_PID"
  local rc=$?
  ALGO_PID=
  [ "$rc" -eq "$code" ] || fail "$what: exit code $rc, not $code"
  [ "$(cat err.txt)" = "$line" ] || fail "$what: stderr was: $(cat err.txt)"
}

start_xvfb 1600x1200x24 || { echo "FAIL: Xvfb did not start"; exit 1; }

# The menu as recorded, then the keys of the compositor's keyboard: three
# Downs move the bar as in the recording; Up Up Enter opens Часть 2, where
# the digits typed land in the answer field. The trace has every key.
if start_weston; then
  start_algo --trace trace.jsonl
  why=$(shows start) || fail "the menu: $why"
  xdotool key Down Down Down
  why=$(shows item3) || fail "three Downs: $why"
  # Keys typed before the exercise's screen is up would be thrown away.
  xdotool key Up Up Return
  sleep 1.5
  xdotool type 42
  sleep 0.5
  stop_weston
  expect_end "compositor killed after the keys" 1 "$LOST"
  # Extended keys are a 0 and the scan code (Down 80, Up 72); Enter 13, "4" 52, "2" 50.
  keys=$(grep -o '"ev":"key","code":[0-9]*' trace.jsonl | grep -o '[0-9]*$' | tr '\n' ' ')
  [ "$keys" = "0 80 0 80 0 80 0 72 0 72 13 52 50 " ] || fail "the keys read were: $keys"
else
  fail "weston did not start"
  stop_weston
fi

# The compositor killed while the program waits for a key in the menu, and
# while it sleeps tick by tick in an answer field with a blinking cursor.
printf 'Down Enter\n' >editor.keys
for i in 1 2 3 4; do
  start_weston || { fail "weston did not start"; stop_weston; continue; }
  if [ $((i % 2)) -eq 0 ]; then start_algo --keys editor.keys; else start_algo; fi
  sleep 0.$((5 + RANDOM % 5))
  kill -0 "$ALGO_PID" 2>/dev/null || fail "run $i: the program ended early: $(cat err.txt)"
  stop_weston
  expect_end "compositor killed (run $i)" 1 "$LOST"
done

# SIGTERM ends it by the signal, as it ends a headless run.
if start_weston; then
  start_algo
  sleep 0.7
  kill -TERM "$ALGO_PID"
  expect_end "SIGTERM" 143 ""
fi
stop_weston

finish "the window works on Wayland and ends when the compositor goes"
