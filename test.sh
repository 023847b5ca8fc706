#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
ALGO_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ALGO_ROOT/scripts/common.sh"
install_missing "${ALGO_TEST_PACKAGES[@]}"
dir="$ALGO_ROOT/build"
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DALGO_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir="$ALGO_ROOT/build-sanitize"
  opts=(-DCMAKE_BUILD_TYPE=Debug -DALGO_SANITIZE=ON -DALGO_TESTS=ON)
fi
build_tree "$dir" "${opts[@]}"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
