#!/usr/bin/env bash
# Measures algo-class under a classroom's load, on 127.0.0.1 only, bounded
# in count and time: 40 simulated pupils playing whole exercises at once (a
# result every 0.5-3 s on two kept-alive connections, as browsers keep), 2
# teacher streams timing each result's arrival, 100 slow clients (a header
# byte every half second), 100 event streams held unread, 20 bodies of
# 100 MB. Reports result -> teacher p50/p99/max, the server's memory idle and
# under load, and its threads' wakeups (context switches) over 10 s idle,
# with every core and on two (taskset -c 0,1). Then LONG connections at once
# (default 64) each sending one line of LONG_KB KB (default 4096) without its
# end, a request line or a header line: the server's peak memory then.
#   scripts/measure_class.sh [BUILD_DIR]   (RESULTS per pupil, default 20; PORT)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
results=${RESULTS:-20}
long=${LONG:-64}
long_kb=${LONG_KB:-4096}
port=${PORT:-28383}
code=MEASUR
key=0123456789abcdef0123456789abcdef
dir=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir -p "$dir/site"
echo '<!doctype html><title>site</title>' >"$dir/site/index.html"

kb() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
# Context switches of every thread of the process, added up.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
idle_wakeups() {
  local a b
  a=$(switches "$1")
  sleep 10
  b=$(switches "$1")
  echo $((b - a))
}

start_server() {
  rm -f "$dir/class.csv" "$dir/class.ids"
  "$@" "$build/algo-class" --port "$port" --journal "$dir/class.csv" --site "$dir/site" \
    --no-browser --code "$code" --key "$key" >"$dir/server.log" 2>&1 &
  server=$!
  for _ in $(seq 50); do grep -q "Порт:" "$dir/server.log" && break; sleep 0.1; done
  sleep 1
}

stop_server() {
  kill -TERM "$server"
  wait "$server" || true
  server=
}

run() {
  local label=$1
  shift
  start_server "$@"
  local rss_idle wake_before
  rss_idle=$(kb "$server" VmRSS)
  wake_before=$(idle_wakeups "$server")
  "$@" "$build/class_load" --port "$port" --code "$code" --key "$key" --pupils 40 \
    --results "$results" --min 0.5 --max 3 --streams 2 --slow 100 --held 100 --big 20 \
    --seconds 180 >"$dir/load.txt" || echo "(not every result acknowledged)"
  local peak
  peak=$(kb "$server" VmHWM)
  sleep 2
  local rss_after wake_after
  rss_after=$(kb "$server" VmRSS)
  wake_after=$(idle_wakeups "$server")
  stop_server
  echo "== $label"
  sed 's/^/  /' "$dir/load.txt"
  echo "  rss_idle_kb $rss_idle"
  echo "  rss_peak_under_load_kb $peak"
  echo "  rss_idle_after_load_kb $rss_after"
  echo "  wakeups_idle_10s_before $wake_before"
  echo "  wakeups_idle_10s_after $wake_after"
}

echo "algo-class under load: $(nproc) cores, $results results per pupil"
run "every core"
run "two cores (taskset -c 0,1)" taskset -c 0,1

start_server
rss_idle=$(kb "$server" VmRSS)
"$build/class_load" --port "$port" --code "$code" --key "$key" --pupils 0 --streams 0 \
  --long "$long" --long-kb "$long_kb" --seconds 60 >"$dir/load.txt" || true
peak=$(kb "$server" VmHWM)
stop_server
echo "== $long connections, each one line of $long_kb KB"
sed 's/^/  /' "$dir/load.txt" | grep long_
echo "  rss_idle_kb $rss_idle"
echo "  rss_peak_kb $peak"
