#!/usr/bin/env bash
# What the window shows against the golden plays' shots, pixel for pixel: on
# a private Xvfb, with SDL's software renderer and with OpenGL through Mesa's
# llvmpipe, each shot's play is run in the window up to the shot, the window
# (made 1600 x 1200, so that each screen pixel is exactly 5 x 6 of its
# pixels) is captured, sampled back to 320 x 200 and compared with the shot.
# Usage: window_pixels.sh ALGO_BINARY ALGO_RES GOLDEN_DIR [OUT_DIR] (where
# the window's captures are left).
# Exit 77: Xvfb, xdotool or ImageMagick missing.
set -uo pipefail
algo=$(realpath "$1")
res=$(realpath "$2")
GOLDEN_DIR=$(realpath "$3")
out=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/golden_shots.sh"
need_tools Xvfb xdotool import convert compare
enter_work_folder "$res"

# Shots of plays that deal nothing (the window's clock is the real one) and
# show no blinking cursor: the menu, and the choices of Часть 3 and 4 with a
# verdict's banner.
SHOTS="menu_moves:start menu_moves:item3 menu_moves:exit_item menu_moves:item0
  menu_moves:unchanged part3_play:question1 part3_play:wrong part4_play:question1"

# size_window WINDOW [TRIES]: until it is 1600 x 1200 at the top left corner
# (a size set before SDL has shown the window may be undone).
size_window() {
  local i
  for i in $(seq "${2:-100}"); do
    # A window placed partly off the screen is captured cut.
    [ "$(xdotool getwindowgeometry "$1" 2>/dev/null | grep -o 'Position: [0-9,]*\|Geometry: .*' |
      tr '\n' ' ')" = "Position: 0,0 Geometry: 1600x1200 " ] && return
    xdotool windowmove "$1" 0 0 windowsize "$1" 1600 1200 2>/dev/null
    sleep 0.05
  done
}

# check RENDERER PLAY SHOT
check() {
  local renderer=$1 play=$2 shot=$3
  rm -rf shots
  script_until_shot "$play" "$shot" >play.keys
  SDL_RENDER_DRIVER=$renderer LIBGL_ALWAYS_SOFTWARE=1 "$algo" --keys play.keys --shots shots \
    >out.txt 2>err.txt &
  ALGO_PID=$!
  cleanup_pids+=("$ALGO_PID")
  local window i
  if ! window=$(window_of "$ALGO_PID"); then
    fail "$renderer $play/$shot: no window ($(cat err.txt))"
    return
  fi
  size_window "$window"
  # The shot is written when the program waits for the next key; the window
  # shows the same frame at most a frame later.
  for i in $(seq 300); do
    [ -f "shots/$shot.png" ] && break
    sleep 0.05
  done
  [ -f "shots/$shot.png" ] || fail "$renderer $play/$shot: the run never reached the shot"
  local differ=unknown
  for i in $(seq 10); do
    sleep 0.2
    import -window "$window" got.png 2>/dev/null || continue
    differ="a capture of $(identify -format '%wx%h' got.png),"
    [ "$differ" = "a capture of 1600x1200," ] || { size_window "$window" 20; continue; }
    differ=$(differing_pixels got.png "$GOLDEN_DIR/expected/$play/shots/$shot.png")
    [ "$differ" = 0 ] && break
  done
  if [ -n "$out" ] && [ -f got.png ]; then
    mkdir -p "$out"
    cp got.png "$out/$renderer-$play-$shot.png"
  fi
  if [ "$differ" != 0 ]; then
    fail "$renderer $play/$shot: $differ pixels differ from the golden shot"
    echo "  the program's windows: $(xdotool search --pid "$ALGO_PID" 2>/dev/null | tr '\n' ' ')"
    xwininfo -root -children 2>/dev/null | grep -i 'algo\|Алгоритмы' | sed 's/^/  /'
    [ -n "$out" ] && echo "  the window is in $out/$renderer-$play-$shot.png"
  fi
  kill "$ALGO_PID" 2>/dev/null
  wait "$ALGO_PID" 2>/dev/null
  ALGO_PID=
}

for renderer in software opengl; do
  start_xvfb 1600x1200x24 || { fail "Xvfb did not start"; continue; }
  checked=0
  for item in $SHOTS; do
    check "$renderer" "${item%%:*}" "${item#*:}"
    checked=$((checked + 1))
  done
  echo "$renderer: $checked shots compared"
  stop_xvfb
done

finish "the window shows every shot as recorded, with both renderers"
