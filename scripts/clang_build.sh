#!/usr/bin/env bash
# Builds everything once with clang and -Werror, and the libFuzzer targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=${ALGO_CLANG:-clang++-16}
CXX=$cxx cmake -S "$root" -B "$root/build-clang" -G Ninja -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$root/build-clang"
CXX=$cxx cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DALGO_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" --target fuzz_targets
