#!/usr/bin/env bash
# The Windows build tested under wine (run by CI): the cross build with its
# unit tests (those that start the program with fork are Linux's), algo.res
# byte for byte the Linux build's, every golden play against the Linux
# program, the journal (a Cyrillic pupil, programs at once, programs
# killed), the class server on 127.0.0.1 (with the class tests among the
# unit tests), the window on a private Xvfb, and the packages (./package.sh
# --windows): the installer installed, played and removed silently, the zip.
# Folders: build/ (Linux), build-web/ (the pages the packages carry), build-win/.
set -euo pipefail
ALGO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ALGO_ROOT/scripts/common.sh"
source "$ALGO_ROOT/scripts/windows_common.sh"
install_missing "${ALGO_WINDOWS_PACKAGES[@]}" libgtest-dev python3 xvfb xdotool imagemagick unzip curl
win=$ALGO_ROOT/build-win
export WINEPREFIX=$win/wine WINEDEBUG=-all
wine=$ALGO_ROOT/scripts/wine.sh
timed() {
  local start=$SECONDS
  "$@"
  echo "-- $1: $((SECONDS - start)) s"
}

timed quiet_build "$ALGO_ROOT/build" algo algo_res
ALGO_WIN_TESTS=ON timed "$ALGO_ROOT/scripts/build_windows.sh" "$win"
cmp "$ALGO_ROOT/build/algo.res" "$win/algo/algo.res"
echo "algo.res: the same bytes as the Linux build's"

# One X server and one wine server for all the runs; wine's own processes
# (its desktop among them) start once, on that display, with their output
# elsewhere (they would hold a run's pipes open).
source "$ALGO_ROOT/scripts/xvfb.sh"
/usr/lib/wine/wineserver -k 2>/dev/null || true
start_xvfb 1600x1200x24
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
/usr/lib/wine/wineserver -p 2>/dev/null || true
"$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1

(cd "$win/algo" && timed ctest -j"${ALGO_JOBS:-2}" --output-on-failure --timeout 120 | tail -n 3)
exe=$win/algo/algo.exe
# A program of the GUI subsystem started from cmd.exe's console (on a
# terminal of its own, as script gives it) prints there, UTF-8 letters whole.
console=$(cd "$win/algo" && timeout 60 script -qec "$wine cmd /c algo.exe --version" /dev/null)
if [[ "$console" != *"Алгоритмы 1."* ]]; then
  echo "algo --version in cmd.exe's console printed: $console" >&2
  exit 1
fi
echo "algo --version prints in cmd.exe's console"
timed python3 "$ALGO_ROOT/scripts/windows_golden.py" "$ALGO_ROOT/build/algo" "$exe" \
  "$ALGO_ROOT/build/algo.res" "$wine" "$win/golden"
timed python3 "$ALGO_ROOT/scripts/windows_journal.py" "$exe" "$ALGO_ROOT/build/algo.res" "$wine" \
  "$win/journal"
timed python3 "$ALGO_ROOT/scripts/windows_class.py" "$win/algo/algo-class.exe" "$exe" "$wine" \
  "$win/class"
timed "$ALGO_ROOT/scripts/windows_window.sh" "$exe" "$ALGO_ROOT/build/algo.res" "$wine" "$win/window"
timed "$ALGO_ROOT/scripts/package_windows.sh"
version=$(sed -n 's/^project(algo VERSION \([0-9.]*\).*/\1/p' "$ALGO_ROOT/CMakeLists.txt")
timed "$ALGO_ROOT/scripts/windows_installer.sh" "$win/algo-$version-windows-setup.exe" \
  "$win/algo-$version-windows.zip" "$wine" "$win/installer"
