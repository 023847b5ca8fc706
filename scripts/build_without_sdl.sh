#!/usr/bin/env bash
# Builds and tests the program with -DALGO_WINDOW=OFF on a view of this
# machine from which SDL2 (headers, libraries, CMake files) is hidden, so a
# stray dependency on it fails the build. Needs root (a private mount space).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-nosdl}
exec unshare -m bash -euo pipefail -c '
  empty=$(mktemp -d)
  for d in /usr/include/SDL2 /usr/lib/x86_64-linux-gnu/cmake/SDL2 /usr/lib/cmake/SDL2; do
    [ -d "$d" ] && mount --bind "$empty" "$d"
  done
  for f in /usr/lib/x86_64-linux-gnu/libSDL2*; do
    [ -e "$f" ] && mount --bind /dev/null "$f"
  done
  rm -rf "$2"
  cmake -S "$1" -B "$2" -G Ninja -DALGO_WINDOW=OFF >/dev/null
  cmake --build "$2"
  ctest --test-dir "$2" -j "$(nproc)" --output-on-failure | tail -3
  ! ldd "$2/algo" | grep -i sdl
' bash "$root" "$dir"
