#!/usr/bin/env bash
# The window's journal on a private Xvfb: kept in $XDG_DATA_HOME/algo (else
# ~/.local/share/algo) without being asked, none with --journal none, and
# --part with --pupil and --journal FILE: Esc in the lone exercise ends the
# program, its result in the file under the pupil's name; a stop signal
# inside an exercise leaves its line too.
# Usage: window_journal.sh ALGO_BINARY ALGO_RES
# Exit 77: Xvfb missing.
set -uo pipefail
algo=$(realpath "$1")
res=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tools Xvfb
enter_work_folder "$res"
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
# Часть 1 opened and left at once, then the menu's Esc.
printf 'wait 9 Enter wait 9 Esc wait 9 Esc\n' >menu.keys
printf 'wait 9 Esc\n' >alone.keys

# run NAME ENV... -- ARGS...: the window with the environment and arguments given.
run() {
  local name=$1
  shift
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  env -u XDG_DATA_HOME "${env[@]}" SDL_RENDER_DRIVER=software timeout 30 "$algo" "$@" \
    >"$name.out" 2>"$name.err"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit code $rc: $(cat "$name.err")"
}

lines_of() { [ -f "$1" ] && wc -l <"$1" || echo 0; }

run xdg "XDG_DATA_HOME=$work/data" -- --keys menu.keys
journal=$work/data/algo/journal.csv
[ "$(lines_of "$journal")" -eq 2 ] || fail "XDG_DATA_HOME: expected a header and one line in $journal"
grep -q ';Алгоритмы. Часть 1;1;0;;0;0;0;[0-9]*;прервано' "$journal" 2>/dev/null ||
  fail "XDG_DATA_HOME: no line of Часть 1 left at once"

run home "HOME=$work/home" -- --keys menu.keys
[ "$(lines_of "$work/home/.local/share/algo/journal.csv")" -eq 2 ] ||
  fail "HOME: expected the journal in ~/.local/share/algo"

run none "XDG_DATA_HOME=$work/none" -- --keys menu.keys --journal none
[ ! -e "$work/none" ] || fail "--journal none: something was written in $work/none"

run alone "XDG_DATA_HOME=$work/unused" -- --keys alone.keys --part 1 --pupil Аня \
  --journal "$work/class/journal.csv"
grep -q ';Аня;.*;Алгоритмы. Часть 1;1;.*;прервано' "$work/class/journal.csv" 2>/dev/null ||
  fail "--part 1 --pupil: no line of Аня's Часть 1"
[ ! -e "$work/unused" ] || fail "--journal FILE: the default journal was written too"

# A stop signal inside an exercise leaves its «прервано» line, as F10 and
# closing the window do, and still ends the run by the signal: also inside
# Часть 3, whose choice waits for a key with nothing else due.
for case in "TERM:wait 9 Enter:1" "HUP:wait 9 Enter:1" "TERM:wait 9 Down Down Enter:3"; do
  IFS=: read -r signal keys part <<<"$case"
  printf '%s\n' "$keys" >inside.keys
  # --foreground: timeout passes the signal on to the program once, not
  # also to its whole group (a second stop signal ends a run at once).
  env SDL_RENDER_DRIVER=software timeout --foreground 30 "$algo" --keys inside.keys --pupil Петя \
    --journal "$work/$signal$part.csv" --trace "$signal$part.jsonl" >"$signal.out" \
    2>"$signal.err" &
  pid=$!
  # The signal comes once the exercise's first stage has begun, however slow the start.
  for _ in $(seq 200); do
    grep -q '"ev":"stage"' "$signal$part.jsonl" 2>/dev/null && break
    sleep 0.05
  done
  sleep 0.3
  kill -"$signal" "$pid"
  wait "$pid"
  rc=$?
  [ "$rc" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal in Часть $part: exit code $rc"
  grep -q ";Петя;.*;Алгоритмы. Часть $part;1;.*;прервано" "$work/$signal$part.csv" 2>/dev/null ||
    fail "SIG$signal inside Часть $part: no «прервано» line"
done

finish "the window's journal: where it should be, and none when told"
