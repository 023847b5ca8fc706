// Short ways through the exercises for the page's tests, in key-script
// words, and their play with real key events on a paused clock.
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {press} from './keys.mjs';

const MS_PER_TICK = 65536 / 1193.18;

// The program's table of exercises ({id, n, caption, stages, stageWord}), as
// the native build writes it for the pages.
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const {EXERCISES} = await import(pathToFileURL(
    join(process.env.ALGO_NATIVE_BUILD || join(root, 'build'), 'exercises.js')).href);

// The shortest ways through each exercise to its last grade, in key-script
// words, with a wrong answer or two so that both results are reported.
// Часть 1 deals every task from the time of day to the hundredth, which the
// page reads from its own clock: it is left after a wrong order, a result
// without a grade.
export const ROUTES = {
  1: {clock: '12:00:00', keys: '"1" Enter "1" Enter "1" Enter "1" Enter "1" Enter "1" Enter wait 110 Esc wait 10',
      graded: false},
  // "+" leaves stage 1 without a grade; stage 2 to its grade.
  2: {clock: '12:00:00', keys: `wait 2 "+" wait 2
      "11" Enter wait 2 "13" Enter wait 2 "6" Enter wait 2 "8" Enter wait 120
      wait 2 Backspace "7" Enter wait 120
      wait 2 "35" Right wait 2 "39" Down wait 2 "1" Left wait 2 "7" Up wait 2 Enter wait 120
      wait 2 F1 wait 120
      wait 2 "48" Enter wait 2 "96" Enter wait 2 "64" Enter wait 2 "128" Enter wait 120
      wait 2 "19" Enter wait 2 "17" Enter wait 2 "38" Enter wait 2 "40" Enter wait 120
      wait 2 "21" Enter wait 2 "25" Enter wait 2 "27" Enter wait 2 "32" Enter wait 120`},
  3: {clock: '12:00:00', keys: `"1" wait 110 "8" wait 110 "6" wait 110 "0" wait 110 "7" wait 110
      "5" wait 110 "3" wait 110 "2" wait 110 "4" wait 110 "1" wait 110 "9" wait 110`},
  4: {clock: '12:00:00', keys: `"2" wait 110 "9" wait 110 "5" wait 110 F1 wait 110 "7" wait 110
      "9" wait 110 "1" wait 110 "0" wait 110 "3" wait 110 "6" wait 110 "8" wait 110 "4" wait 110`},
  // Alt+G lays the blocks in the right order; the answers are the examples'.
  5: {clock: '12:00:00', keys: [[27, 15, 43, 81, 50], [42, 37, 17, 51, 21], [7, 11, 10, 6, 73]]
      .map((set, k) => set.map((answer, e) => (k + e === 0 ? 'Enter wait 120 ' : '') +
                                   `Alt+G Enter wait 120 "${answer}" Enter wait 120`).join('\n'))
      .join('\nwait 5 " " wait 5\n')},
  6: {clock: '12:00:00', keys: [
    [['7*8+34', 90], ['6*9+46', 100], ['8*8-32', 32], ['9*7-23', 40], ['72/8+41', 50]],
    [['81/9+90', 99], ['42/3+3', 17], ['30*4+80', 200], ['50*4-30', 170], ['6*4/3', 8]],
    [['36/4*3', 27], ['15/3*2', 10], ['24/3*2', 16], ['100-49*2', 2], ['77/11+7', 14]],
  ].map((set, k) => set.map(([example, answer], e) => (k + e === 0 ? '"99" Enter wait 120 ' : '') +
                                `"${example}" Enter wait 120 "${answer}" Enter wait 120`).join('\n'))
      .join('\nwait 5 " " wait 5\n')},
};
// Closes a grade.
export const CLOSE_GRADE = 'wait 5 " " wait 5';

// Key-script words as steps: the keys pressed, then the ticks waited.
export function stepsOf(script) {
  const words = script.replace(/#.*$/gm, '').match(/"[^"]*"|\S+/g) || [];
  const steps = [];
  let keys = [];
  for (let i = 0; i < words.length; ++i) {
    if (words[i] === 'shot') {
      ++i;
    } else if (words[i] === 'wait') {
      steps.push({keys, wait: Number(words[++i])});
      keys = [];
    } else {
      keys.push(words[i]);
    }
  }
  if (keys.length) steps.push({keys, wait: 0});
  return steps;
}
export const scriptOf = steps => steps.map(s => [...s.keys, `wait ${s.wait}`].join(' ')).join('\n') + '\n';

// Presses each step's keys, then moves the page's clock to the step's tick
// exactly, not by rounded waits that would add up.
export async function playSteps(page, cdp, steps) {
  let ticks = 0, ms = 0;
  for (const step of steps) {
    for (const token of step.keys) await press(cdp, token);
    ticks += step.wait;
    const to = Math.ceil(ticks * MS_PER_TICK);
    if (to > ms) await page.clock.runFor(to - ms);
    ms = to;
  }
}
