#!/usr/bin/env bash
# The Windows packages, in build-win/: algo-VERSION-windows-setup.exe, a
# per-user NSIS installer (no administrator rights), and
# algo-VERSION-windows.zip, the same tree to unpack and run where installers
# are blocked. Both hold algo.exe (its icon and version inside) with algo.res
# beside it, the class server algo-class.exe with the site it serves
# (web/site), the pages of the browser build a teacher opens from the Start
# menu (web/: results, worksheets, the whole program in one page) and the
# guide with its answer keys as pages (docs/).
set -euo pipefail
ALGO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ALGO_ROOT/scripts/common.sh"
source "$ALGO_ROOT/scripts/windows_common.sh"
install_missing "${ALGO_WINDOWS_PACKAGES[@]}" cmark-gfm
win=$ALGO_ROOT/build-win
version=$(sed -n 's/^project(algo VERSION \([0-9.]*\).*/\1/p' "$ALGO_ROOT/CMakeLists.txt")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "$ALGO_ROOT/web.sh" && quiet_build "$ALGO_ROOT/build" guide_pages &&
  "$ALGO_ROOT/scripts/build_windows.sh" "$win"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

tree=$win/package/Алгоритмы
rm -rf "$win/package"
mkdir -p "$tree/web" "$tree/docs"
cp "$win/algo/algo.exe" "$win/algo/algo.res" "$win/algo/dist/windows/algo.ico" "$tree/"
# The class server with the pages it serves (web/site, as on Linux).
if [ -f "$win/algo/algo-class.exe" ]; then
  cp "$win/algo/algo-class.exe" "$tree/"
  cp -r "$ALGO_ROOT/build-web/site" "$tree/web/site"
fi
for page in algo.html results.html worksheets.html; do
  cp "$ALGO_ROOT/build-web/$page" "$tree/web/"
done
html=$ALGO_ROOT/build/docs-html
cp "$html/guide.ru.html" "$html/answers.ru.html" "$tree/docs/"
cp -r "$html/guide" "$tree/docs/"

setup=$win/algo-$version-windows-setup.exe
zip=$win/algo-$version-windows.zip
rm -f "$setup" "$zip"
# makensis takes Windows-style paths for the files it packs.
makensis -V2 -DVERSION="$version" -DTREE="$tree" -DOUT="$setup" \
  "$ALGO_ROOT/dist/windows/algo.nsi" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
# The zip's folder has a Latin name: not every unpacker reads the names of
# a zip as UTF-8.
mv "$tree" "$win/package/algo-$version"
(cd "$win/package" && zip -q -r -X "$zip" "algo-$version")
ls -l "$setup" "$zip"
