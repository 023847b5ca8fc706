# Sourced by the window's tests: the skip when a tool is missing, a private
# work folder with the pictures, one cleanup at exit, failures counted, and
# the program's window found by its process.
here=${here:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}
source "$here/../../scripts/xvfb.sh"

# A run that finds no display ends through the exit handlers, where a leak
# check would report the blocks D-Bus keeps after SDL's attempt.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

failures=0
# Processes still running at exit are killed; scripts add theirs.
cleanup_pids=()

# need_tools TOOL...: exit 77 (skipped) naming the first one missing.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

window_test_cleanup() {
  local pid
  for pid in "${cleanup_pids[@]}"; do kill "$pid" 2>/dev/null; done
  stop_xvfb
  [ -n "${work:-}" ] && rm -rf "$work"
}

# enter_work_folder ALGO_RES: a fresh folder holding algo.res becomes the
# current one, removed at exit.
enter_work_folder() {
  work=$(mktemp -d)
  trap window_test_cleanup EXIT
  cp "$1" "$work/algo.res"
  cd "$work" || exit 1
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish [MESSAGE]: exit 0 with MESSAGE when nothing failed, else 1.
finish() {
  [ "$failures" -eq 0 ] && [ -n "${1:-}" ] && echo "$1"
  exit $((failures > 0))
}

# window_of PID: prints the first window of PID, waiting up to five seconds;
# fails when the process ends or shows none.
window_of() {
  local window _
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$1" 2>/dev/null | head -1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
