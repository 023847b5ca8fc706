#!/usr/bin/env bash
# The class server killed (kill -9) in the middle of a class's plays and
# started again DOWN seconds later: 40 simulated pupils (tests/class/class_load,
# each result resent until acknowledged, as the outboxes do) on 127.0.0.1; at
# the end every result is in the journal exactly once. Then the teacher's stop
# request ends the server.
#   scripts/class_fault_test.sh [BUILD_DIR]   (PUPILS, RESULTS, KILL_AFTER, DOWN, PORT)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
pupils=${PUPILS:-40}
results=${RESULTS:-6}
kill_after=${KILL_AFTER:-2}
down=${DOWN:-3}
# Below the range of outgoing ports: a pupil's connect in vain while the
# server is down must not be given the port itself.
port=${PORT:-28282}
code=FAULT2
key=0123456789abcdef0123456789abcdef
dir=$(mktemp -d)
server=
load=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ -z "$load" ] || kill "$load" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

start_server() {
  "$build/algo-class" --port "$port" --journal "$dir/class.csv" --site "$dir" --no-browser \
    --code "$code" --key "$key" >>"$dir/server.log" 2>&1 &
  server=$!
  for _ in $(seq 50); do
    grep -q "Порт: $port" "$dir/server.log" 2>/dev/null && return 0
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  echo "the server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
}

start_server
"$build/class_load" --port "$port" --code "$code" --key "$key" --pupils "$pupils" \
  --results "$results" --min 0.2 --max 1 --streams 1 --seconds $((kill_after + down + 60)) \
  >"$dir/load.txt" &
load=$!
sleep "$kill_after"
kill -9 "$server"
wait "$server" 2>/dev/null || true
echo "killed the server after ${kill_after} s; $(($(wc -l <"$dir/class.csv") - 1)) results written by then"
sleep "$down"
: >"$dir/server.log"
start_server
status=0
wait "$load" || status=$?
load=
cat "$dir/load.txt"
[ "$status" -eq 0 ] || { echo "not every result was acknowledged" >&2; exit 1; }

# The teacher's stop ends the server.
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'POST /api/teacher/stop?key=%s HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n' "$key" >&3
cat <&3 >/dev/null
exec 3>&-
for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$server" 2>/dev/null; then echo "the stop request did not end the server" >&2; exit 1; fi
rc=0
wait "$server" || rc=$?
[ "$rc" -eq 0 ] || { echo "the server ended with $rc:" >&2; cat "$dir/server.log" >&2; exit 1; }
server=

# Each pupil's each result once: the pupil and its number (the errors field).
bad=0
for p in $(seq -f %02g 1 "$pupils"); do
  for r in $(seq 1 "$results"); do
    n=$(grep -c "^[^;]*;[^;]*;P$p;load;[^;]*;[0-9]*;$r;" "$dir/class.csv" || true)
    if [ "$n" -ne 1 ]; then
      echo "P$p result $r: $n times in the journal" >&2
      bad=1
    fi
  done
done
lines=$(($(wc -l <"$dir/class.csv") - 1))
[ "$bad" -eq 0 ] || exit 1
[ "$lines" -eq $((pupils * results)) ] || { echo "$lines lines for $((pupils * results)) results" >&2; exit 1; }
echo "every one of the $lines results is in the journal exactly once"
