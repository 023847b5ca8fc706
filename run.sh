#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests) and starts it
# in a window. Options are passed on to the program (see README: --help,
# --headless ...); relative paths in them are taken from the current folder.
ALGO_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ALGO_ROOT/scripts/common.sh"
install_missing
quiet_build "$ALGO_ROOT/build" algo algo_res
exec "$ALGO_ROOT/build/algo" "$@"
