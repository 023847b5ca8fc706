#!/usr/bin/env bash
# The browser build's tests (tests/web/): the WebAssembly program under node
# against the golden plays and the native asset tools, the page in chromium,
# and algo.html in firefox-esr. Needs the native build in build/ (./test.sh
# makes it); builds build-web/ with ./web.sh; installs the browsers and
# playwright-core.
set -euo pipefail
ALGO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ALGO_ROOT/scripts/common.sh"
ALGO_PACKAGES=(chromium firefox-esr nodejs poppler-utils)
# npm comes with some builds of nodejs and as a package of its own in Debian's.
if command -v npm >/dev/null; then install_missing; else install_missing npm; fi
"$ALGO_ROOT/web.sh"
cd "$ALGO_ROOT"
# The lock file pins playwright-core, esbuild and typescript; .npmrc keeps
# registry addresses out of it.
npm ci --no-audit --no-fund --loglevel=error
if grep -q '"resolved"' package-lock.json; then
  echo "package-lock.json records download addresses" >&2
  exit 1
fi
# The pages' modules type-checked as they stand: the pages' (web/tsconfig.json)
# and the service worker's, with a worker's globals (web/tsconfig.sw.json).
node_modules/.bin/tsc -p web/tsconfig.json
node_modules/.bin/tsc -p web/tsconfig.sw.json
node --test --test-concurrency=1 tests/web/
