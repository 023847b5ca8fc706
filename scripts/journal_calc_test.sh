#!/usr/bin/env bash
# A journal written by the program, opened by LibreOffice Calc headless as a
# CSV file with the Russian settings of its import dialog (";" between
# fields, UTF-8, language Russian), saved as .xlsx and its cells read back:
# the header row without the byte-order mark, the dates as dates, quoted
# names whole, numbers as numbers, a line damaged by hand on a row of its
# own. Skipped, with the reason, where LibreOffice cannot be had.
ALGO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ALGO_ROOT/scripts/common.sh"
# Only when no LibreOffice is there: the package without a GUI would replace
# a desktop's full one.
command -v soffice >/dev/null || install_missing libreoffice-calc-nogui python3 ||
  echo "journal test: libreoffice-calc-nogui could not be installed" >&2
if ! command -v soffice >/dev/null; then
  echo "journal test skipped: no soffice (LibreOffice) on this machine"
  exit 0
fi
quiet_build "$ALGO_ROOT/build" algo algo_res

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$ALGO_ROOT/build/algo.res" .
algo="$ALGO_ROOT/build/algo"
plays="$ALGO_ROOT/tests/golden/plays"
# A graded result of a pupil whose name needs quotes, a line damaged by hand,
# then results of another run.
"$algo" --headless --keys "$plays/part3_play.keys" --journal journal.csv \
  --pupil 'Иванов; Петя "Пётр"' >/dev/null
printf 'damaged;line' >>journal.csv
"$algo" --headless --keys "$plays/part1_out.keys" --journal journal.csv --clock 09:30:00 \
  --pupil Аня >/dev/null
# Names a spreadsheet would read as a number, a date or a formula, or split
# at a comma or a tab: each one Esc of Часть 1 alone.
printf 'Esc\n' >esc.keys
names=('0123' '1e5' '2027-01-01' 'Иванов, Петя' $'Иванов\tПетя' $'\t=1+2' 'TRUE')
for name in "${names[@]}"; do
  "$algo" --headless --keys esc.keys --part 1 --journal journal.csv --pupil "$name" >/dev/null
done

# Field separator 59 (;), text delimiter 34 ("), UTF-8 (76), from line 1, no
# column formats, Russian (1049); the last token is the dialog's "detect
# special numbers", off as it first opens, then on.
for special in false true; do
  mkdir -p "$special"
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --infilter="CSV:59,34,76,1,,1049,false,$special" --convert-to xlsx --outdir "$special" \
    journal.csv >/dev/null 2>&1
done

python3 - "$(hostname)" "${names[@]}" <<'PY'
import sys, zipfile, xml.etree.ElementTree as ET
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
computer = sys.argv[1]
names = sys.argv[2:]
failures = []

def cells(path):
    z = zipfile.ZipFile(path)
    strings = [''.join(t.text or '' for t in si.iter(M + 't'))
               for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(M + 'si')]
    styles = ET.fromstring(z.read('xl/styles.xml'))
    xfs = styles.find(M + 'cellXfs').findall(M + 'xf')
    formats = {n.get('numFmtId'): n.get('formatCode') for n in styles.iter(M + 'numFmt')}
    rows = []
    for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(M + 'row'):
        got = {}
        for c in row.findall(M + 'c'):
            v = c.find(M + 'v')
            col = ''.join(ch for ch in c.get('r') if ch.isalpha())
            if v is None:
                continue
            if c.get('t') == 's':
                got[col] = ('text', strings[int(v.text)])
            else:
                fmt = formats.get(xfs[int(c.get('s', '0'))].get('numFmtId'), '')
                got[col] = ('number', float(v.text), fmt)
        rows.append(got)
    return rows

def expect(what, got, want):
    if got != want:
        failures.append(f'{what}: got {got!r}, expected {want!r}')

header = 'Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;Оценка;Верных ответов;Неверных ответов;Подсказок;Секунд;Итог'.split(';')
for special in ('false', 'true'):
    rows = cells(f'{special}/journal.xlsx')
    expect(f'{special}: rows', len(rows), 5 + len(names))
    expect(f'{special}: header', [rows[0].get(c, ('', ''))[1] for c in 'ABCDEFGHIJKLM'], header)
    first = rows[1]
    # 2000-01-01, the first day of the headless clock, is day 36526 of a spreadsheet.
    expect(f'{special}: date', first['A'][:2], ('number', 36526.0))
    expect(f'{special}: date shown as', 'yy' in first['A'][2] and 'dd' in first['A'][2], True)
    if special == 'true':
        expect('time', first['B'][0], 'number')
        expect('time of day', round(first['B'][1] * 86400), 12 * 3600 + 60 + 8)
    else:
        expect('time as text', first['B'], ('text', '12:01:08'))
    expect(f'{special}: pupil', first['C'], ('text', 'Иванов; Петя "Пётр"'))
    expect(f'{special}: computer', first['D'], ('text', computer))
    expect(f'{special}: exercise', first['E'], ('text', 'Алгоритмы. Часть 3'))
    expect(f'{special}: numbers', [first[c][1] for c in 'FGHIJKL'], [1, 2, 4, 10, 2, 1, 68])
    expect(f'{special}: status', first['M'], ('text', 'выполнено'))
    expect(f'{special}: damaged line', [rows[2].get(c) for c in 'AB'],
           [('text', 'damaged'), ('text', 'line')])
    for r in rows[3:5]:
        expect(f'{special}: later row', (r['C'], r['E'], 'H' in r, r['M']),
               (('text', 'Аня'), ('text', 'Алгоритмы. Часть 1'), False, ('text', 'прервано')))
    # Each name whole in its cell and text: one that a spreadsheet would read
    # as a value after the "'" that keeps it text; the columns after it
    # where they belong.
    for name, r in zip(names, rows[5:]):
        shown = name if name[0] == 'И' else "'" + name
        expect(f'{special}: name {name!r}', r.get('C'), ('text', shown))
        expect(f'{special}: columns after {name!r}', (r.get('E'), r.get('M')),
               (('text', 'Алгоритмы. Часть 1'), ('text', 'прервано')))
for f in failures:
    print('journal test:', f, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
echo "journal test: LibreOffice Calc reads the journal's cells as written"
