# Shared by the scripts of the repository: install what the build needs, then build.
set -euo pipefail

# What building and playing the program needs; the tests also need GoogleTest,
# the benchmark (the bench target) Google Benchmark, and the window's typing
# test an input method (ibus) on a session bus of its own. esbuild bundles the
# results page's scripts.
ALGO_PACKAGES=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev gettext esbuild)
ALGO_TEST_PACKAGES=(libgtest-dev libbenchmark-dev ibus dbus-daemon dbus-bin)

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
