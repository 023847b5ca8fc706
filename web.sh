#!/usr/bin/env bash
# Builds the program for web pages into build-web/: site/ (index.html with the
# program's .js, .wasm and data, for any static web server) and algo.html (the
# same in one file that opens from disk). Installs what is missing first.
#   ./web.sh                        build
#   ./web.sh --serve [PORT] [--lan] build, then serve build-web/site/ on
#       http://127.0.0.1:PORT/ (8080 by default); --lan serves every address
#       of this computer and prints the ones the pupils' computers type
ALGO_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ALGO_ROOT/scripts/common.sh"
ALGO_PACKAGES=(cmake ninja-build emscripten nodejs node-acorn node-terser zopfli zlib1g-dev)
# npm comes with some builds of nodejs and as a package of its own in Debian's.
if command -v npm >/dev/null; then install_missing; else install_missing npm; fi
use_debian_node_modules
# The pages' bundler and type checker, as package-lock.json pins them.
if [ ! -f "$ALGO_ROOT/node_modules/.package-lock.json" ] ||
  [ "$ALGO_ROOT/package-lock.json" -nt "$ALGO_ROOT/node_modules/.package-lock.json" ]; then
  (cd "$ALGO_ROOT" && npm ci --no-audit --no-fund --loglevel=error)
fi
dir="$ALGO_ROOT/build-web"
# The toolchain file would run node with a flag that node 20 refuses; zlib's
# declarations come from the machine's headers (web/zlib.cmake).
zlib_h=$(dpkg -L zlib1g-dev | grep -m1 '/zlib\.h$')
emcmake cmake -S "$ALGO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DALGO_HOST_ZLIB_INCLUDE="$(dirname "$zlib_h")" >/dev/null
cmake --build "$dir" -j "${ALGO_JOBS:-2}"
echo "Собрано: $dir/site/ и $dir/algo.html"
if [ "${1:-}" = "--serve" ]; then
  shift
  port=8080 lan=()
  for arg in "$@"; do
    case "$arg" in
      --lan) lan=(--lan) ;;
      *[!0-9]* | '') echo "Как запустить: ./web.sh [--serve [ПОРТ] [--lan]]" >&2; exit 64 ;;
      *) port=$arg ;;
    esac
  done
  # The server is serve-static, from npm (package.json).
  exec node "$ALGO_ROOT/web/serve.mjs" "$dir/site" "$port" "${lan[@]}"
fi
