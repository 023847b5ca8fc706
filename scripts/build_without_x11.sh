#!/usr/bin/env bash
# Builds the program with the window but without its own X11 part
# (-DALGO_X11=OFF, as where X11's headers are missing), then checks that no
# file of the build read a header of X11: the window needs SDL2 alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-nox11}
rm -rf "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DALGO_TESTS=OFF -DALGO_X11=OFF >/dev/null
cmake --build "$dir" --target algo
if ninja -C "$dir" -t deps | grep '/X11/'; then
  echo "the files above were read from X11" >&2
  exit 1
fi
echo "the window builds without X11's headers"
