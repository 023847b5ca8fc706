#!/usr/bin/env bash
# The window as a dock sees it, on a private Xvfb: its WM_CLASS is the
# desktop entry's StartupWMClass (also when the program file has another
# name), and its _NET_WM_ICON is the desktop icon, pixel for pixel.
# Usage: desktop_identity.sh ALGO_BINARY ALGO_RES DESKTOP_ENTRY ICON_64_PNG
# Exit 77: Xvfb, xdotool, xprop or ImageMagick missing.
set -uo pipefail
export LC_ALL=C  # awk writes the icon byte for byte
algo=$(realpath "$1")
res=$(realpath "$2")
entry=$(realpath "$3")
icon=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tools Xvfb xdotool xprop convert compare
enter_work_folder "$res"
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
cp "$algo" another-name
./another-name >out.txt 2>err.txt &
pid=$!
cleanup_pids+=("$pid")
window=$(window_of "$pid") || { echo "FAIL: no window"; cat err.txt; exit 1; }

wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
[ -n "$wanted" ] && grep -q "\"$wanted\"\$" <<<"$class" ||
  fail "WM_CLASS is not the desktop entry's StartupWMClass \"$wanted\""

# _NET_WM_ICON as numbers: width, height, then one ARGB cardinal a pixel.
xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | tr -d ',' |
  awk '{ for (i = 3; i <= NF; ++i) print $i }' >icon.numbers
read -r w h < <(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | tr -d ',' |
  awk '{ print $3, $4 }')
echo "_NET_WM_ICON: ${w:-none} x ${h:-none}"
if [ "${w:-0}" -gt 0 ] && [ "${h:-0}" -gt 0 ]; then
  { printf 'P7\nWIDTH %s\nHEIGHT %s\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' "$w" "$h"
    tail -n +3 icon.numbers | head -n $((w * h)) | awk '{
      printf "%c%c%c%c", int($1 / 65536) % 256, int($1 / 256) % 256, $1 % 256, int($1 / 16777216) % 256
    }'; } >window_icon.pam
  convert window_icon.pam window_icon.png
  diff=$(compare -metric AE window_icon.png "$icon" null: 2>&1)
  [ "$diff" = 0 ] || fail "the window's icon differs from the desktop icon in $diff pixels"
else
  fail "the window sets no icon"
fi
[ -n "${ALGO_KEEP_ICON:-}" ] && cp window_icon.png "$ALGO_KEEP_ICON"
finish
