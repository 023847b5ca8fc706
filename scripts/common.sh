# Shared by run.sh and test.sh: install what the build needs, then build.
set -euo pipefail

ALGO_PACKAGES=(g++ cmake ninja-build pkg-config libsdl2-dev libgtest-dev libpng-dev zlib1g-dev)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${ALGO_PACKAGES[@]}" "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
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
