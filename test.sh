#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
ALGO_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ALGO_ROOT/scripts/common.sh"
install_missing "${ALGO_TEST_PACKAGES[@]}" "${ALGO_WINDOW_TEST_PACKAGES[@]}"
dir="$ALGO_ROOT/build"
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DALGO_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir="$ALGO_ROOT/build-sanitize"
  opts=(-DCMAKE_BUILD_TYPE=Debug -DALGO_SANITIZE=ON -DALGO_TESTS=ON)
fi
build_tree "$dir" "${opts[@]}"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" | tee "$output" || status=$?
say_skipped "$dir" "$output"
exit "$status"
