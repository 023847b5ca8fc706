// The SCORM side's pure formats (web/scorm.js) under node: the session and
// latency times as each standard writes them, and what the pupil typed as
// an interaction's response.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {webModule} from './generated.mjs';

const {duration2004, response, timespan12} = await webModule('scorm.js');

// Each standard's own form: 1.2's CMITimespan, 2004's timeinterval (ISO 8601).
const TIMESPAN = /^(\d{4}):(\d\d):(\d\d)\.(\d\d)$/;
const DURATION = /^PT(?:(\d+)H)?(?:(\d+)M)?(\d+(?:\.\d{1,2})?)S$/;
const fromTimespan = text => {
  const [, h, m, s, cs] = TIMESPAN.exec(text).map(Number);
  return h * 3600 + m * 60 + s + cs / 100;
};
const fromDuration = text => {
  const [, h = 0, m = 0, s] = DURATION.exec(text).map(v => Number(v ?? 0));
  return h * 3600 + m * 60 + s;
};

test('times as each standard writes them', () => {
  for (const [seconds, v12, v2004] of [
    [0, '0000:00:00.00', 'PT0S'],
    [1.234, '0000:00:01.23', 'PT1.23S'],
    [59.996, '0000:01:00.00', 'PT1M0S'],
    [60, '0000:01:00.00', 'PT1M0S'],
    [3723.5, '0001:02:03.50', 'PT1H2M3.5S'],
    [7200, '0002:00:00.00', 'PT2H0S'],
    [-3, '0000:00:00.00', 'PT0S'],
  ]) {
    assert.equal(timespan12(seconds), v12, `1.2, ${seconds} s`);
    assert.equal(duration2004(seconds), v2004, `2004, ${seconds} s`);
  }
  // 1.2 has four digits of hours: a longer time stays at the most it can say.
  assert.match(timespan12(1e9), /^9999:/);
});

test('any time reads back to itself, to the hundredth', () => {
  for (let seconds = 0; seconds < 90000; seconds = seconds * 1.37 + 0.01) {
    const want = Math.round(seconds * 100) / 100;
    assert.ok(Math.abs(fromTimespan(timespan12(seconds)) - want) < 1e-6, `1.2: ${seconds}`);
    assert.ok(Math.abs(fromDuration(duration2004(seconds)) - want) < 1e-6, `2004: ${seconds}`);
  }
});

test('what the pupil typed, in the form of the interaction\'s type', () => {
  for (const [type, typed, version, want] of [
    ['sequencing', ' 3 1  2 ', '1.2', '3,1,2'],
    ['sequencing', '3 1 2', '2004', '3[,]1[,]2'],
    // 1.2's choice is one character: the tenth choice is 0.
    ['choice', ' 10', '1.2', '0'],
    ['choice', ' 10 ', '2004', '10'],
    ['fill-in', 'a[,]b', '2004', 'a,b'],
    ['fill-in', 'x'.repeat(300), '1.2', 'x'.repeat(250)],
  ])
    assert.equal(response(type, typed, version), want, `${type} ${version} ${JSON.stringify(typed)}`);
});
