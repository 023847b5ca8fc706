#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in a window.
# Options are passed on to the program (see README: --help, --headless ...).
ALGO_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ALGO_ROOT/scripts/common.sh"
install_missing
build_tree "$ALGO_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$ALGO_ROOT/build"
exec ./algo "$@"
