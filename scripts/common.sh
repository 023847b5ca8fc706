# Shared by the scripts of the repository: install what the build needs, then build.
set -euo pipefail

# What building and playing the program needs; the tests also need GoogleTest,
# the benchmark (the bench target) Google Benchmark, and the window's typing
# test an input method (ibus) on a session bus of its own. The class server
# (algo-class) and the window's class client need cpp-httplib, the QR
# encoder and nlohmann-json; esbuild bundles the results page's scripts.
ALGO_PACKAGES=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev
  libcpp-httplib-dev libqrencode-dev nlohmann-json3-dev gettext esbuild)
ALGO_TEST_PACKAGES=(libgtest-dev libbenchmark-dev ibus dbus-daemon dbus-bin)
# The window's tests: a private X server, a tool to poke at windows and read
# their properties, screenshots, a Wayland compositor.
ALGO_WINDOW_TEST_PACKAGES=(xvfb xdotool x11-utils imagemagick weston)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_missing [more packages...]
install_missing() {
  local missing=()
  for p in "${ALGO_PACKAGES[@]}" "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # CI (.ci/run) has updated the package lists once for all its steps.
    [ -n "${ALGO_APT_UPDATED:-}" ] || as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# build_tree DIR [cmake options...]
build_tree() {
  local dir=$1
  shift
  cmake -S "$ALGO_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

# Emscripten's own JavaScript tools need Debian's node modules (acorn), which
# a node from elsewhere does not look for by itself.
use_debian_node_modules() {
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
}

# quiet_build DIR TARGET... : configures DIR when it is new (without the tests)
# and builds the targets; the build's lines are shown only when it fails.
quiet_build() {
  local dir=$1
  shift
  local log
  log=$(mktemp)
  local opts=()
  [ -f "$dir/CMakeCache.txt" ] || opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DALGO_TESTS=OFF)
  if ! { cmake -S "$ALGO_ROOT" -B "$dir" -G Ninja "${opts[@]}" &&
    cmake --build "$dir" --target "$@"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# say_skipped BUILD_DIR CTEST_OUTPUT: one line naming the tests ctest skipped,
# each with the reason it gave ("skipped: ..."), and how to get what they lack.
say_skipped() {
  local dir=$1 output=$2 names line="" t why
  names=$(sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*$/\1/p' "$output")
  [ -n "$names" ] || return 0
  for t in $names; do
    why=$(awk -v t="$t" '$0 ~ "Testing: " t "$" {on = 1; next}
      on && /^[0-9]+\/[0-9]+ Testing: / {exit}
      on && sub(/^skipped: /, "") {print; exit}' "$dir/Testing/Temporary/LastTest.log")
    line+="${line:+, }$t (${why:-no reason given})"
  done
  echo "Skipped: $line. They need: apt-get install ${ALGO_WINDOW_TEST_PACKAGES[*]} ${ALGO_TEST_PACKAGES[*]}"
}
