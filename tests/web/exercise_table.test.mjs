// The program's table of exercises as the pages import it (exercises.js,
// written by tools/exercise_table from src/shell/exercise_table.h): what the
// pages take for granted of it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {EXERCISES} from './routes.mjs';

test('the exercises in the menu\'s order, each with its id, caption and stages', () => {
  assert.ok(EXERCISES.length > 0);
  EXERCISES.forEach((e, i) => {
    // ?part=N and --part N count from 1 in the menu's order; SCORM's
    // objectives and the trace name an exercise by its id.
    assert.equal(e.n, i + 1, e.id);
    assert.equal(e.id, 'part' + e.n);
    // The results page tells an exercise by the number its caption ends in.
    assert.match(e.caption, new RegExp(`^\\S.*\\D${e.n}$`), e.id);
    assert.ok(Number.isInteger(e.stages) && e.stages >= 1, e.id);
    // A stage is named wherever there is more than one.
    assert.equal(e.stageWord !== '', e.stages > 1, e.id);
  });
  assert.equal(new Set(EXERCISES.map(e => e.caption)).size, EXERCISES.length);
});

test('the table cannot be changed by a page', () => {
  assert.ok(Object.isFrozen(EXERCISES));
  for (const e of EXERCISES) assert.ok(Object.isFrozen(e), e.id);
  assert.throws(() => {
    EXERCISES[0].stages = 9;
  }, TypeError);
});
