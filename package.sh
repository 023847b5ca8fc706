#!/usr/bin/env bash
# Builds the program for /usr in build-package/ and makes from its installed
# tree a .deb (dependencies found by dpkg-shlibdeps) and a .tar.gz that runs
# where it is unpacked; both carry the browser files (./web.sh) and the guide
# and answer keys also as pages and PDF. algo-VERSION-web.zip holds the
# browser files with the guide, for schools with only browsers. The packages
# land in build-package/. ALGO_WEB_URL, when set, is the home page they name.
# With --windows: the Windows installer and portable zip, in build-win/.
ALGO_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ALGO_ROOT/scripts/common.sh"
# ./package.sh --windows: the per-user installer and the portable zip for
# Windows instead (scripts/package_windows.sh).
if [ "${1:-}" = --windows ]; then
  exec "$ALGO_ROOT/scripts/package_windows.sh"
fi
install_missing dpkg-dev file cmark-gfm chromium
dir="$ALGO_ROOT/build-package"
# Debian's compiler and linker flags, with every hardening feature on.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
quiet_configure() {
  cmake -S "$ALGO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DALGO_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DALGO_WEB_DIR="$ALGO_ROOT/build-web" -DALGO_GUIDE_PDF=ON \
    -DALGO_WEB_URL="${ALGO_WEB_URL:-}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "$ALGO_ROOT/web.sh" && quiet_configure && cmake --build "$dir" && (cd "$dir" && cpack -G "DEB;TGZ") &&
  cmake --build "$dir" --target web_zip; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
ls "$dir"/algo_*.deb "$dir"/algo-*.tar.gz "$dir"/algo-*-web.zip
