#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with Debian's mingw-w64 into
# build-win/ (or $1): SDL2 first, from Debian's own source package, as a
# static library cached in $ALGO_WIN_CACHE (default build-win/cache) under
# the source's version, and the class server's libraries the same way; then
# algo.exe and algo-class.exe, linked statically so that they need only
# Windows' own DLLs (checked). The build-time tools are built for this
# machine in build-win/host and given to the cross build.
set -euo pipefail
ALGO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ALGO_ROOT/scripts/common.sh"
source "$ALGO_ROOT/scripts/windows_common.sh"
install_missing "${ALGO_WINDOWS_PACKAGES[@]}"
dir=${1:-$ALGO_ROOT/build-win}
[ -n "${ALGO_WIN_CMAKE_ARGS+x}" ] || ALGO_WIN_CMAKE_ARGS=()
cache=${ALGO_WIN_CACHE:-$dir/cache}
mkdir -p "$dir" "$cache"

# Debian's source packages: a deb-src line beside each deb one, where missing.
ensure_deb_src() {
  if apt-get source --print-uris libsdl2 >/dev/null 2>&1; then return; fi
  local list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$list" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$list" | as_root tee /etc/apt/sources.list.d/algo-deb-src.sources >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      as_root tee /etc/apt/sources.list.d/algo-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq
}

# fetch_source PACKAGE [upstream-will-do]: unpacks Debian's source of
# PACKAGE once into the cache, every patch of its series applied (checked),
# and prints its folder. With upstream-will-do, a source whose Debian part
# the archive does not give (qrencode's, on some mirrors) is taken as
# Debian's upstream tarball alone, its checksum checked against the .dsc.
fetch_source() {
  local package=$1 upstream_will_do=${2:-} version folder
  version=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
  folder="$cache/src/$package-$version"
  if [ ! -f "$folder/.unpacked" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    if ! (cd "$folder" && apt-get source -qq "$package" >/dev/null 2>&1); then
      [ -n "$upstream_will_do" ] && unpack_upstream "$folder" ||
        { echo "apt-get source $package failed" >&2; exit 1; }
    fi
    local tree series
    tree=$(find "$folder" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    series="$tree/debian/patches/series"
    if [ -f "$series" ] && ! diff <(grep -v '^\s*\(#\|$\)' "$series") "$tree/.pc/applied-patches" >/dev/null; then
      echo "apt-get source $package did not apply all of Debian's patches" >&2
      exit 1
    fi
    touch "$folder/.unpacked"
  fi
  echo "$folder"
}

# The upstream tarball apt-get source left in FOLDER, checked against the
# .dsc's checksum and unpacked there.
unpack_upstream() {
  local folder=$1 dsc orig sum
  dsc=$(find "$folder" -maxdepth 1 -name '*.dsc' | head -n 1)
  orig=$(find "$folder" -maxdepth 1 -name '*.orig.tar.*' | head -n 1)
  [ -n "$dsc" ] && [ -n "$orig" ] || return 1
  sum=$(sha256sum "$orig" | cut -d' ' -f1)
  grep -q "^ $sum [0-9]* $(basename "$orig")\$" "$dsc" || return 1
  echo "Debian's part of $(basename "$dsc" .dsc) is not to be had: its upstream source alone" >&2
  tar -xf "$orig" -C "$folder"
}

# SDL2, static, for mingw; rebuilt only for a new source version.
build_sdl2() {
  local src prefix log
  src=$(fetch_source libsdl2)
  prefix="$cache/sdl2-$(basename "$src" | sed 's/^libsdl2-//')"
  if [ -f "$prefix/.built" ]; then
    echo "$prefix"
    return
  fi
  log=$(mktemp)
  local tree
  tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
  rm -rf "$prefix" "$cache/sdl2-build"
  if ! cmake -S "$tree" -B "$cache/sdl2-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ALGO_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF >"$log" 2>&1 ||
    ! cmake --build "$cache/sdl2-build" -j"${ALGO_JOBS:-4}" >>"$log" 2>&1 ||
    ! cmake --install "$cache/sdl2-build" >>"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  rm -rf "$cache/sdl2-build"
  touch "$prefix/.built"
  echo "$prefix"
}

# The class server's libraries for mingw, in one prefix keyed on their
# versions: cpp-httplib's single header from Debian's source (its security
# fix among the patches applied; header-only on winsock, without OpenSSL,
# brotli or zlib), libqrencode static from Debian's source, and the headers
# of nlohmann-json as Debian installs them.
build_class_libraries() {
  local httplib qrencode json prefix log tree
  httplib=$(fetch_source cpp-httplib)
  qrencode=$(fetch_source qrencode upstream-will-do)
  json=$(dpkg-query -W -f '${Version}' nlohmann-json3-dev)
  prefix="$cache/class-$(basename "$httplib")-$(basename "$qrencode")-json-$json"
  if [ -f "$prefix/.built" ]; then
    echo "$prefix"
    return
  fi
  rm -rf "$prefix" "$cache/qrencode-build"
  mkdir -p "$prefix/include"
  tree=$(find "$httplib" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  cp "$tree/httplib.h" "$tree/LICENSE" "$prefix/include/"
  cp -r /usr/include/nlohmann "$prefix/include/"
  tree=$(find "$qrencode" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  log=$(mktemp)
  if ! { cmake -S "$tree" -B "$cache/qrencode-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ALGO_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DWITH_TOOLS=NO -DWITH_TESTS=NO -DWITHOUT_PNG=YES &&
    cmake --build "$cache/qrencode-build" -j"${ALGO_JOBS:-4}" &&
    cmake --install "$cache/qrencode-build"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  rm -rf "$cache/qrencode-build"
  touch "$prefix/.built"
  echo "$prefix"
}

# GoogleTest for the unit tests, from the sources Debian's libgtest-dev
# carries; rebuilt only for a new version of the package.
build_gtest() {
  local version prefix log
  version=$(dpkg-query -W -f '${Version}' libgtest-dev)
  prefix="$cache/gtest-$version"
  if [ ! -f "$prefix/.built" ]; then
    log=$(mktemp)
    rm -rf "$prefix" "$cache/gtest-build"
    if ! { cmake -S /usr/src/googletest -B "$cache/gtest-build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ALGO_ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
      -Dgtest_disable_pthreads=OFF &&
      cmake --build "$cache/gtest-build" -j"${ALGO_JOBS:-4}" &&
      cmake --install "$cache/gtest-build"; } >"$log" 2>&1; then
      cat "$log" >&2
      rm -f "$log"
      exit 1
    fi
    rm -f "$log"
    rm -rf "$cache/gtest-build"
    touch "$prefix/.built"
  fi
  echo "$prefix"
}

ensure_deb_src
start=$SECONDS
sdl2=$(build_sdl2)
echo "SDL2 for Windows: $(basename "$sdl2") ($((SECONDS - start)) s)"
start=$SECONDS
class_libraries=$(build_class_libraries)
echo "The class server's libraries for Windows: $(basename "$class_libraries") ($((SECONDS - start)) s)"
export WINEPREFIX=${WINEPREFIX:-$dir/wine}
"$ALGO_ROOT/scripts/wine.sh" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true  # makes the prefix once

if [ "${ALGO_WIN_TESTS:-OFF}" = ON ]; then
  install_missing libgtest-dev
  ALGO_WIN_CMAKE_ARGS+=(-DGTest_DIR="$(build_gtest)/lib/cmake/GTest")
fi

# The unit tests when asked (ALGO_WIN_TESTS=ON); otherwise the build keeps
# what it was configured with (a package built after the tests keeps them).
tests=()
if [ -n "${ALGO_WIN_TESTS:-}" ]; then
  tests=(-DALGO_TESTS="$ALGO_WIN_TESTS")
elif [ ! -f "$dir/algo/CMakeCache.txt" ]; then
  tests=(-DALGO_TESTS=OFF)
fi

# The program; the build-time tools run through wine, so that algo.res is
# made by the same code as on Linux. -O2: GCC 12 warns falsely at -O3.
mingw=/usr/x86_64-w64-mingw32
log=$(mktemp)
trap 'rm -f "$log"' EXIT
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if ! { cmake -S "$ALGO_ROOT" -B "$dir/algo" -G Ninja "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$ALGO_ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
  -DSDL2_DIR="$sdl2/lib/cmake/SDL2" -DALGO_WIN_CLASS_LIBRARIES="$class_libraries" \
  -DZLIB_LIBRARY="$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw/include" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$ALGO_ROOT/scripts/wine.sh" \
  "${tests[@]}" "${ALGO_WIN_CMAKE_ARGS[@]}" &&
  cmake --build "$dir/algo" -j"${ALGO_JOBS:-4}"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
# Only Windows' own DLLs: nothing to ship beside the program.
for exe in "$dir"/algo/*.exe; do
  own=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' |
    grep -viE '^(advapi32|gdi32|imm32|iphlpapi|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm|ws2_32|ucrtbase|api-ms-win-.*)\.dll$' || true)
  if [ -n "$own" ]; then
    echo "$exe needs DLLs that Windows does not have: $own" >&2
    exit 1
  fi
done
ls -l "$dir"/algo/*.exe "$dir/algo/algo.res"
