// The class table's names (web/pupil_names.js) under node: which spellings
// are one pupil, and the surname a name sorts by.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {foldName, sortName} from '../../web/pupil_names.js';

test('spellings of one pupil fold together, other pupils stay apart', () => {
  for (const [a, b, same] of [
    ['МАША  ИВАНОВА', 'маша иванова', true], ['Пётр Ёлкин', 'Петр Елкин', true],
    [' Маша\tИванова ', 'Иванова Маша', true], ['Маша Иванова', 'Миша Иванов', false],
    ['Саша', 'Саша Петров', false],
  ])
    assert.equal(foldName(a) === foldName(b), same, `${a} / ${b}`);
});

test('a listed name sorts by its first word, a typed one by its last', () => {
  const roster = new Set(['андреев борис']);
  for (const [name, key] of [
    ['Андреев Борис', 'андреев борис'], ['Маша Иванова', 'иванова маша'],
    ['Яковлева А.', 'яковлева а.'], ['Саша', 'саша'],
  ])
    assert.equal(sortName(name, roster), key, name);
});
