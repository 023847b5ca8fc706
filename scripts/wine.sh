#!/usr/bin/env bash
# Runs a Windows program under wine in a private prefix (WINEPREFIX, default
# build-win/wine, made on first use), without wine's own messages. The cross
# build runs its build-time tools and tests through it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build-win/wine} WINEDEBUG=${WINEDEBUG:--all}
# Debian 12 keeps the 64-bit loader off the PATH.
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # No desktop integration nor Mono/Gecko prompts: nothing here needs them.
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$wine" wineboot -i >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
fi
exec "$wine" "$@"
