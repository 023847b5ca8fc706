// The class client's outbox rules (web/class_outbox.js) under node: ids,
// the events the server takes, what an acknowledgement removes, how a
// request is filled and how long a failed one waits.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as box from '../../web/class_outbox.js';

const RESULT = {ev: 'result', part: 'part2', caption: 'Алгоритмы. Часть 2', stage: 1, status: 'graded',
                errors: 1, grade: 4, right: 5, wrong: 1, hints: 0, seconds: 53, date: '2027-01-09',
                time: '09:05:07'};
const ANSWER = {ev: 'answer', part: 'part2', stage: 2, n: 1, right: true, latency: 3.5,
                date: '2027-01-09', time: '09:05:30'};

test('a device id is made of the letters the server takes, and differs browser to browser', () => {
  const ids = new Set(Array.from({length: 50}, () => box.newDevice(Math.random)));
  assert.equal(ids.size, 50);
  for (const id of ids) assert.ok(box.validDevice(id), id);
  // The extremes of the random numbers still give letters.
  assert.ok(box.validDevice(box.newDevice(() => 0)));
  assert.ok(box.validDevice(box.newDevice(() => 0.9999999)));
  for (const [id, valid] of [['k3J9xQ2m', true], ['k3J9xQ2', false], ['a'.repeat(33), false],
                             ['k3J9-Q2m', false], ['', false], [null, false], [12345678, false]])
    assert.equal(box.validDevice(id), valid, String(id));
});

test('a line becomes the event the server takes: its fields only, with the pupil', () => {
  const cases = [
    ['result, named by the page', RESULT, 'Маша Иванова',
     {id: 'D-1', ev: 'result', pupil: 'Маша Иванова', part: 'part2', stage: 1, status: 'graded',
      errors: 1, grade: 4, right: 5, wrong: 1, hints: 0, seconds: 53, date: '2027-01-09',
      time: '09:05:07'}],
    ['the line\'s own pupil wins', {...RESULT, pupil: 'Петя'}, 'Маша', {pupil: 'Петя'}],
    ['no grade stays null', {...RESULT, status: 'interrupted', grade: null}, 'Маша', {grade: null}],
    ['nobody named', RESULT, '', {pupil: 'без имени'}],
    ['a long name is cut to the server\'s 32', RESULT, 'Я'.repeat(40), {pupil: 'Я'.repeat(32)}],
    ['answer without its latency', ANSWER, 'Маша',
     {id: 'D-1', ev: 'answer', pupil: 'Маша', part: 'part2', stage: 2, n: 1, right: true,
      date: '2027-01-09', time: '09:05:30'}],
  ];
  for (const [what, line, pupil, expected] of cases) {
    const event = box.eventOf(line, 'D-1', pupil);
    if (Object.keys(expected).length > 2) assert.deepEqual(event, expected, what);
    else for (const [k, v] of Object.entries(expected)) assert.deepEqual(event[k], v, what);
  }
  for (const ev of ['hint', 'pupil', 'exit', undefined])
    assert.equal(box.eventOf({ev, part: 'part1'}, 'D-1', 'Маша'), null, String(ev));
});

test('an acknowledgement removes exactly the ids it names', () => {
  const outbox = ['D-1', 'D-2', 'D-3'].map(id => ({id, ev: 'result'}));
  const ids = events => events.map(e => e.id);
  assert.deepEqual(ids(box.acknowledged(outbox, ['D-2'])), ['D-1', 'D-3']);
  assert.deepEqual(ids(box.acknowledged(outbox, ['D-3', 'D-1', 'X-9', 'D-2'])), []);
  for (const odd of [[], undefined, null, 'D-1', {}])
    assert.deepEqual(ids(box.acknowledged(outbox, odd)), ids(outbox), JSON.stringify(odd));
});

test('a full outbox lets its oldest answers go before any result', () => {
  let outbox = [];
  for (let i = 1; i <= box.KEEP; ++i) outbox = box.added(outbox, {id: 'D-' + i, ev: i % 2 ? 'result' : 'answer'});
  outbox = box.added(outbox, {id: 'D-new', ev: 'result'});
  assert.equal(outbox.length, box.KEEP);
  assert.equal(outbox.find(e => e.id === 'D-2'), undefined, 'the oldest answer went');
  assert.ok(outbox.find(e => e.id === 'D-1') && outbox.at(-1).id === 'D-new');
  // Only results: the oldest goes.
  let results = Array.from({length: box.KEEP}, (_, i) => ({id: 'R-' + i, ev: 'result'}));
  results = box.added(results, {id: 'R-new', ev: 'result'});
  assert.deepEqual([results.length, results[0].id, results.at(-1).id], [box.KEEP, 'R-1', 'R-new']);
});

test('a request takes the oldest events first, at most 100 and within the body limit', () => {
  const many = Array.from({length: 250}, (_, i) => ({id: 'D-' + (i + 1), ev: 'answer'}));
  const here = [{id: 'D-999', ev: 'here', pupil: 'Маша'}];
  const first = box.batch(many, here);
  assert.equal(first.length, 100);
  assert.deepEqual([first[0].id, first[99].id], ['D-1', 'D-100']);
  assert.deepEqual(box.batch([], here), here);
  assert.deepEqual(box.batch(many.slice(0, 2), here).map(e => e.id), ['D-1', 'D-2', 'D-999']);
  // Big events: the body stays under the server's 64 KB.
  const big = Array.from({length: 20}, (_, i) => ({id: 'B-' + i, ev: 'result', pupil: 'Щ'.repeat(2000)}));
  const fitted = box.batch(big);
  const bytes = new TextEncoder().encode(JSON.stringify({device: 'k3J9xQ2m', computer: 'браузер',
                                                         events: fitted})).length;
  assert.ok(fitted.length >= 1 && fitted.length < 20 && bytes <= 64 * 1024, `${fitted.length} ${bytes}`);
});

test('a failed request waits 1, 2, 4 … 30 s, each between half and the whole of it', () => {
  for (const [failures, full] of [[1, 1000], [2, 2000], [3, 4000], [5, 16000], [6, 30000],
                                  [40, 30000]]) {
    assert.equal(box.backoffMs(failures, () => 0.9999999), full, `${failures} at most`);
    assert.equal(box.backoffMs(failures, () => 0), full / 2, `${failures} at least`);
  }
});
