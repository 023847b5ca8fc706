// The class journal's CSV, as the program writes it (services/journal): the
// page's download of its kept results and the results page read and write
// it here. UTF-8 with a byte-order mark, ';' between fields, a Russian header.
// The columns, the statuses' words and when a field is quoted or marked as
// text come from the program's own table (services/journal_format.h).
// @ts-check
import {
  COLUMNS, LINE_END, NO_NAME, NUMBER_LEAD, QUOTED_WHEN, SEPARATOR, STATUS, TRUTH_WORDS, VALUE_FIRST,
} from 'algo-journal';

const HEADER = COLUMNS;
const BOM = '\uFEFF';
const EOL = LINE_END;

const digit = (/** @type {string} */ c) => c >= '0' && c <= '9';
// What a spreadsheet would take for a value of its own rather than text, as
// the program decides it.
/** @param {string} s */
function readAsValue(s) {
  if (s === '') return false;
  if (VALUE_FIRST.includes(s[0])) return true;
  const rest = s.replace(/^ +/, '');
  if (rest === '') return false;
  if (digit(rest[0]) || NUMBER_LEAD.includes(rest[0]) && rest.length > 1 && digit(rest[1]))
    return true;
  // Latin and Cyrillic capitals, as the program folds them.
  return TRUTH_WORDS.includes(rest.replace(/[a-zа-яё]/g, c => c.toUpperCase()));
}
// A field in quotes when it holds one of QUOTED_WHEN or a space at an end,
// each quote doubled; a text field a spreadsheet would read as a value gets
// a quote mark in front, as the program writes it (services/journal).
/** @param {unknown} value @param {boolean} [text] */
function field(value, text = false) {
  let s = value === undefined || value === null ? '' : String(value);
  if (text && readAsValue(s)) s = "'" + s;
  const quoted = [...QUOTED_WHEN].some(c => s.includes(c)) || s.startsWith(' ') || s.endsWith(' ');
  return quoted ? '"' + s.replace(/"/g, '""') + '"' : s;
}
/** @param {readonly unknown[]} fields @param {(k: number) => boolean} [text] which fields are text */
const line = (fields, text = () => false) =>
  fields.map((f, k) => field(f, text(k))).join(SEPARATOR) + EOL;

// A result of the program ({"ev":"result", ...}) with the pupil and the
// computer it was played on, as one row of the journal.
function rowOf(r) {
  const graded = typeof r.grade === 'number';
  return {
    date: r.date, time: r.time, pupil: r.pupil || NO_NAME, computer: r.computer || '',
    exercise: r.caption || r.exercise, stage: r.stage || '', errors: r.errors,
    grade: graded ? r.grade : '', right: r.right, wrong: r.wrong, hints: r.hints,
    seconds: r.seconds, status: STATUS[r.status] || r.status,
  };
}
const FIELDS = ['date', 'time', 'pupil', 'computer', 'exercise', 'stage', 'errors', 'grade',
                'right', 'wrong', 'hints', 'seconds', 'status'];

// The columns a pupil, a computer or an exercise names: text whatever they hold.
const TEXT = new Set(['pupil', 'computer', 'exercise']);
function format(rows) {
  return BOM + line(HEADER) +
      rows.map(row => line(FIELDS.map(f => row[f]), k => TEXT.has(FIELDS[k]))).join('');
}

// Splits CSV text into records of fields; quoted fields may hold ';' and
// quotes. No field of a journal holds a line end, so one inside quotes is
// a line cut there: a damaged record, and the next line is read anew.
function records(text) {
  const out = [];
  let fields = [], value = '', quoted = false, cut = false, i = 0, lineNo = 1, start = 1;
  const endRecord = () => {
    fields.push(value);
    out.push({fields, line: start, cut});
    fields = [];
    value = '';
    cut = false;
  };
  while (i < text.length) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { value += '"'; i += 2; continue; }
      if (c === '"') { quoted = false; ++i; continue; }
      if (c === '\n' || c === '\r') {
        quoted = false;
        cut = true;
        continue;
      }
      value += c;
      ++i;
      continue;
    }
    if (c === '"' && value === '') { quoted = true; ++i; continue; }
    if (c === SEPARATOR) { fields.push(value); value = ''; ++i; continue; }
    if (c === '\r' && text[i + 1] === '\n') ++i;
    if (c === '\n' || c === '\r') {
      endRecord();
      start = ++lineNo;
      ++i;
      continue;
    }
    value += c;
    ++i;
  }
  if (quoted) cut = true;
  if (value !== '' || fields.length || cut) endRecord();
  return out;
}

const NUMBER = /^\d+$/;
// Reads a journal: its rows, and how many lines were not rows (a damaged
// line, a line of another table). Header lines are no rows and no faults.
function parse(text) {
  if (text.startsWith(BOM)) text = text.slice(1);
  const rows = [];
  let bad = 0;
  for (const {fields, cut} of records(text)) {
    if (fields.length === 1 && fields[0].trim() === '' && !cut) continue;
    // Journals joined end to end repeat the header, each with its mark.
    if (fields[0].replace(/^\uFEFF/, '') === HEADER[0] && fields[1] === HEADER[1]) continue;
    const row = {};
    FIELDS.forEach((f, k) => row[f] = fields[k] || '');
    const ok = fields.length === HEADER.length && /^\d{4}-\d\d-\d\d$/.test(row.date) &&
        /^\d\d:\d\d(:\d\d)?$/.test(row.time) && row.exercise !== '' &&
        ['errors', 'right', 'wrong', 'hints'].every(f => NUMBER.test(row[f])) &&
        /^\d+([.,]\d+)?$/.test(row.seconds) &&
        (row.grade === '' ? row.status !== '' : /^[1-5]$/.test(row.grade));
    if (!ok || cut) {
      ++bad;
      continue;
    }
    for (const f of ['errors', 'right', 'wrong', 'hints']) row[f] = Number(row[f]);
    row.seconds = Number(row.seconds.replace(',', '.'));
    row.grade = row.grade === '' ? null : Number(row.grade);
    rows.push(row);
  }
  return {rows, bad};
}

export {HEADER, SEPARATOR, STATUS, field, rowOf, format, parse};
