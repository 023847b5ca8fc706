#!/usr/bin/env bash
# The cost of one journal line at the grade, in the folder the window keeps
# its journal in (or the folder given): formatting, lock, append and sync,
# against a plain write of the same bytes.
#   scripts/measure_journal.sh [FOLDER [LINES]]
ALGO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ALGO_ROOT/scripts/common.sh"
install_missing "${ALGO_TEST_PACKAGES[@]}"
build_tree "$ALGO_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
data=${XDG_DATA_HOME:-$HOME/.local/share}/algo
folder=${1:-$data}
mkdir -p "$folder"
"$ALGO_ROOT/build/bench/algo_journal_cost" "$folder" "${2:-2000}"
