// The journal's CSV (web/journal.js) under node: what the page writes reads
// back the same, fields that would break a line or turn into a formula are
// guarded, and damaged or foreign lines are counted, not taken.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {webModule} from './generated.mjs';

const journal = await webModule('journal.js');

const RESULT = {ev: 'result', part: 'part2', caption: 'Алгоритмы. Часть 2', stage: 1, status: 'graded',
                errors: 1, grade: 4, right: 5, wrong: 1, hints: 0, seconds: 53, date: '2027-01-09',
                time: '09:05:07', pupil: 'Иванова Маша', computer: 'Класс-3'};
const header = journal.HEADER.join(';');
const row = fields => ({...journal.rowOf(RESULT), ...fields});

test('a journal opens with the mark and the header, lines end in CR LF', () => {
  const text = journal.format([row({})]);
  assert.ok(text.startsWith('\uFEFF' + header + '\r\n'));
  assert.equal(text.split('\r\n').length, 3);
  assert.equal(text.split('\r\n')[1],
               '2027-01-09;09:05:07;Иванова Маша;Класс-3;Алгоритмы. Часть 2;1;1;4;5;1;0;53;выполнено');
});

test('rows read back as they were written, whatever their names hold', () => {
  const names = ['Маша; Иванова', 'Петя "Умник"', ' Саша', 'Саша ', '=1+2', '+7', '-Лёша', '@Оля',
                 'Ёлкин Пётр'];
  const rows = names.map((pupil, i) => row({pupil, computer: `ПК ${i}`}));
  const {rows: read, bad} = journal.parse(journal.format(rows));
  assert.equal(bad, 0);
  // A name that begins like a formula keeps the quote mark put in front of it.
  assert.deepEqual(read.map(r => r.pupil),
                   names.map(n => (/^[=+\-@]/.test(n) ? "'" + n : n)));
  assert.deepEqual(read.map(r => r.computer), names.map((_, i) => `ПК ${i}`));
  assert.deepEqual(read[0], {...row({pupil: names[0], computer: 'ПК 0'}),
                             stage: '1', errors: 1, right: 5, wrong: 1, hints: 0, seconds: 53,
                             grade: 4});
});

test('statuses: an ungraded result keeps its status and no grade', () => {
  for (const [status, word] of Object.entries(journal.STATUS)) {
    const r = journal.rowOf({...RESULT, status, grade: undefined});
    assert.equal(r.status, word);
    const [read] = journal.parse(journal.format([r])).rows;
    assert.equal(read.grade, null);
    assert.equal(read.status, word);
  }
  assert.equal(journal.rowOf({...RESULT, pupil: ''}).pupil, 'без имени');
});

test('damaged and foreign lines are counted, headers and blank lines skipped', () => {
  const good = '2027-01-09;09:05:07;Маша;ПК;Часть 1;;0;5;6;0;0;12,5;выполнено';
  const cases = [
    // [text, rows, bad]
    [`${header}\n${good}\n`, 1, 0],
    [`\uFEFF${header}\r\n${good}\r\n\r\n\uFEFF${header}\r\n${good}\r\n`, 2, 0],
    [`${good}\n${good.replace('2027-01-09', '09.01.2027')}\n`, 1, 1],
    [`${good}\n${good.replace(';5;6;', ';6;6;')}\n`, 1, 1],
    [`${good}\n${good.replace(';0;5;', ';x;5;')}\n`, 1, 1],
    [`${good}\n${good};extra\n`, 1, 1],
    // Neither a grade nor a status.
    [`${good}\n${good.replace(';0;5;', ';0;;').replace('выполнено', '')}\n`, 1, 1],
    // A quoted field cut by a line end: that record is damaged, the next line read anew.
    [`2027-01-09;09:05:07;"Маша\n${good}\n`, 1, 1],
    ['a;b;c\n', 0, 1],
  ];
  for (const [text, rows, bad] of cases) {
    const read = journal.parse(text);
    assert.deepEqual([read.rows.length, read.bad], [rows, bad], JSON.stringify(text));
  }
  assert.equal(journal.parse(`${good}\n`).rows[0].seconds, 12.5);
});
