#!/usr/bin/env bash
# The Windows installer under wine: /S installs without a question into
# %LOCALAPPDATA%\Programs\Алгоритмы with the Start menu's folder and the
# uninstall entry under HKCU; the installed program plays a golden play from
# an empty folder (finding algo.res beside itself) and writes its journal;
# the installed class server serves its pages on 127.0.0.1; /S uninstalls,
# leaving the journal and taking everything else.
# Usage: windows_installer.sh SETUP_EXE ZIP WINE OUT_DIR
set -uo pipefail
setup=$(realpath "$1")
zip=$(realpath "$2")
wine=$3
out=$4
root=$(cd "$(dirname "$0")/.." && pwd)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
unix() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
expand() { "$wine" cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }
rm -rf "$out"
mkdir -p "$out/play"

installed=$(unix "$(expand '%LOCALAPPDATA%')\\Programs\\Алгоритмы")
menu=$(unix "$(expand '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs\\Алгоритмы")
windows_journal="$(expand '%APPDATA%')\\algo\\journal.csv"
journal=$(unix "$windows_journal")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\algo'
"$wine" "$setup" /S
[ -f "$installed/algo.exe" ] && [ -f "$installed/algo.res" ] || fail "nothing in $installed"
for link in Алгоритмы "Урок в классе" "Результаты класса" "Листы для печати" \
  "Руководство для учителя"; do
  [ -f "$menu/$link.lnk" ] || fail "no «$link» in the Start menu"
done
"$wine" reg query "$key" /v UninstallString 2>/dev/null | grep -q uninstall.exe ||
  fail "no uninstall entry under HKCU"

# The installed copy, from an empty folder, against the golden recording.
play=part3_play
cp "$root/tests/golden/plays/$play.keys" "$out/play/keys.txt"
(cd "$out/play" && "$wine" "$installed/algo.exe" --headless --keys keys.txt --shots shots \
  --trace trace.jsonl --clock 12:00:00 --journal "$windows_journal" \
  >stdout.txt 2>stderr.txt)
code=$?
[ "$code" = "$(cat "$root/tests/golden/expected/$play/exit_code.txt")" ] ||
  fail "the installed program ended with $code ($(cat "$out/play/stderr.txt"))"
python3 "$root/bench/compare_runs.py" "$root/tests/golden/expected/$play" "$out/play" ||
  fail "the installed program's play differs from the golden one"
grep -q "Алгоритмы. Часть 3" "$journal" 2>/dev/null || fail "no journal line in $journal"

# The installed class server, from its Cyrillic folder, on 127.0.0.1: it
# finds its pages beside itself and serves the teacher's; Ctrl+C ends it.
"$wine" "$installed/algo-class.exe" --no-browser --port 0 >"$out/class.txt" 2>&1 &
class_pid=$!
port=
for i in $(seq 150); do
  port=$(sed -n 's/^Урок начался. Порт: //p' "$out/class.txt")
  [ -n "$port" ] && break
  sleep 0.2
done
if [ -z "$port" ]; then
  fail "the installed algo-class did not start: $(cat "$out/class.txt")"
else
  grep -q "Страницы программы не найдены" "$out/class.txt" && fail "algo-class found no pages"
  status=$(curl -s -o /dev/null -w '%{http_code}' --max-time 10 "http://127.0.0.1:$port/teacher.html")
  [ "$status" = 200 ] || fail "the installed algo-class answered $status for teacher.html"
fi
kill -INT "$class_pid" 2>/dev/null
wait "$class_pid" || fail "the installed algo-class ended with $? on Ctrl+C"

"$wine" "$installed/uninstall.exe" /S
# The uninstaller copies itself away and goes on there, after /S returns.
for i in $(seq 150); do
  [ -e "$installed/uninstall.exe" ] || [ -e "$menu" ] || break
  sleep 0.2
done
sleep 0.5
[ ! -e "$installed" ] || fail "left behind: $(ls -A "$installed" | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start menu's folder is still there"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
grep -q "Алгоритмы. Часть 3" "$journal" 2>/dev/null || fail "the journal went with the program"

# The portable zip: the same program, unpacked anywhere.
(cd "$out" && unzip -q "$zip")
folder=$(find "$out" -mindepth 1 -maxdepth 1 -name 'algo-*' -type d)
for file in algo.exe algo-class.exe algo.res web/results.html web/worksheets.html \
  web/site/teacher.html docs/guide.ru.html; do
  [ -f "$folder/$file" ] || fail "the zip has no $file"
done
cmp -s "$folder/algo.exe" "$root/build-win/algo/algo.exe" || fail "the zip's algo.exe is another"
[ "$failures" -eq 0 ] &&
  echo "the installer installs, plays and uninstalls silently, leaving the journal; the zip holds the same program"
exit $((failures > 0))
