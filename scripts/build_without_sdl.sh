#!/usr/bin/env bash
# Builds and tests the program with SDL2 kept out of CMake's search, which
# leaves the window out, then checks that no file of the build read a header
# of SDL2 and that no program of it links SDL2, so a stray dependency on it
# fails here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-nosdl}
rm -rf "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON >/dev/null
grep -q '^ALGO_WINDOW:BOOL=OFF$' "$dir/CMakeCache.txt" || { echo "the window is still built" >&2; exit 1; }
cmake --build "$dir"
ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure | tail -3
if ninja -C "$dir" -t deps | grep -i '/SDL2\?/'; then
  echo "the files above were read from SDL2" >&2
  exit 1
fi
status=0
while IFS= read -r program; do
  if ldd "$program" 2>/dev/null | grep -qi 'libSDL2'; then
    echo "$program links SDL2" >&2
    status=1
  fi
done < <(find "$dir" -type f -perm -u+x ! -name '*.sh' ! -path '*/CMakeFiles/*')
exit $status
