// The worksheets page (build-web/worksheets.html, opened from disk) in
// Debian's chromium: the screens it draws are the program's (pixel for
// pixel the native program's shots of the same keys) as a paper needs them
// (no active box in Часть 1, no choice highlighted in Часть 3 and 4, no
// cursor in an answer field), the
// keys follow the deals and are numbered and noted as the answer keys are,
// and printed it gives two questions to an A4 page and the key after them,
// every answer line inside the printable area (pdfinfo and pdftotext where
// poppler-utils is installed).
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchChromium} from './chromium.mjs';
import {runNative} from './native.mjs';
import {shotRgba} from './shots.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const golden = join(root, 'tests/golden/expected');

let browser, page;
const errors = [];
before(async () => {
  browser = await launchChromium();
  page = await browser.context.newPage();
  page.on('pageerror', e => errors.push('page error: ' + e.message));
  page.on('console', m => {
    if (m.type() === 'error') errors.push('console error: ' + m.text());
  });
  await page.goto(pathToFileURL(join(webBuild, 'worksheets.html')).href);
  await page.waitForFunction(() => document.body.dataset.state === 'idle');
});
after(async () => {
  await browser?.close();
});

// Makes the sheets of part (1 to 6, the exercise partN of exercises.js) for
// the given questions and variant.
async function make(part, questions, variant = 1) {
  await page.selectOption('#part', 'part' + part);
  await page.fill('#variant', String(variant));
  await page.evaluate(qs => document.querySelectorAll('#questions input').forEach(
                          b => b.checked = qs.includes(Number(b.value))), questions);
  await page.click('#make');
  await page.waitForFunction(() => ['ready', 'failed'].includes(document.body.dataset.state));
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready',
               await page.textContent('#status'));
  assert.deepEqual(errors, []);
}

// The screen a question shows, read back from its enlarged picture at the
// middle of each 5 x 6 block, as RGBA.
function screenOf(question) {
  return page.evaluate(q => {
    const canvas = document.querySelector(`.question[data-question="${q}"] canvas`);
    const data = canvas.getContext('2d').getImageData(0, 0, 1600, 1200).data;
    const out = [];
    for (let y = 0; y < 200; ++y)
      for (let x = 0; x < 320; ++x) {
        const at = ((y * 6 + 3) * 1600 + x * 5 + 2) * 4;
        out.push(data[at], data[at + 1], data[at + 2], data[at + 3]);
      }
    return out;
  }, question);
}

const answerKey = () => page.$$eval('.keys li', items => items.map(
    i => [Number(i.dataset.question), i.querySelector('.answer').textContent]));
const keyLabels = () => page.$$eval('.keys li .label', items => items.map(i => i.textContent));
const headings = () => page.$$eval('.question h3', items => items.map(i => i.textContent));

function differingPixels(a, b, columns = [0, 320]) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    const x = (i / 4) % 320;
    if (x < columns[0] || x >= columns[1]) continue;
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}

test('Часть 1: the first task as dealt at 09:00:00, its order in the key', async () => {
  // Variant 1 is 09:00:00, the clock of the recorded play, whose comment
  // says "task 1: right order 2 5 4 6 3 1".
  await make(1, [1, 3]);
  const key = await answerKey();
  assert.deepEqual(key[0], [1, '2, 5, 4, 6, 3, 1 (сверху вниз)']);
  assert.equal(key[1][0], 3);
});

// What the program draws live and a paper must not carry. The native
// program's first screen of the exercise is shot (a), then again with the
// mark moved (b): the highlight one line down ('highlight': the first line
// is the upper half of where a and b differ, b has it as the program draws
// it unmarked) or half a blink later ('cursor': the cursor's colours are in
// the difference, not on its edge). The sheet of question 1 is a with the
// mark calmed; no sheet of the listed questions has the mark's colours
// where the mark is drawn (the highlight: in the columns where it differs),
// and each has the first line as b.
const LIVE_MARKS = [
  {part: 1, mark: 'the active box', keys: 'Enter wait 5', move: 'Down wait 1', how: 'highlight',
   questions: [1, 2]},
  {part: 2, mark: 'the cursor', keys: 'Down Enter wait 5 wait 2', move: 'wait 6', how: 'cursor',
   questions: [1]},
  // Choice 1 is the answer of Часть 3 question 9 and Часть 4 question 5.
  {part: 3, mark: 'choice 1 highlighted', keys: 'Down Down Enter wait 5', move: 'Down wait 1',
   how: 'highlight', questions: [1, 3, 9], answers: ['8', '0 (10-я строка)', '1']},
  {part: 4, mark: 'choice 1 highlighted', keys: 'Down Down Down Enter wait 5', move: 'Down wait 1',
   how: 'highlight', questions: [1, 5, 6], answers: ['2', '1', '0 (10-я строка)']},
  {part: 6, mark: 'the cursor', keys: 'Down Down Down Down Down Enter wait 5', move: 'wait 6',
   how: 'cursor', questions: [1]},
];
test('the sheets print no live mark: no active box, highlighted choice or cursor', async () => {
  const colour = (px, i) => px[i] * 65536 + px[i + 1] * 256 + px[i + 2];
  for (const c of LIVE_MARKS) {
    const what = `Часть ${c.part}, ${c.mark}`;
    const run = runNative(nativeBuild, ['--headless', '--keys', 'k.keys', '--shots', 'out/shots',
                                        '--clock', '09:00:00', '--linger', '1'],
                          {'algo.res': readFileSync(join(nativeBuild, 'algo.res')),
                           'k.keys': `${c.keys}\nshot a ${c.move} shot b\n`});
    const [a, b] = ['a', 'b'].map(n => shotRgba(run.files[`out/shots/${n}.png`]));
    const changed = [];
    for (let i = 0; i < a.length; i += 4) if (colour(a, i) !== colour(b, i)) changed.push(i);
    assert.ok(changed.length > 0, `${what}: the mark moves`);
    const xs = changed.map(i => (i / 4) % 320), ys = changed.map(i => Math.floor(i / 1280));
    const [x0, x1, y0, y1] = [Math.min(...xs) - 1, Math.max(...xs) + 1, Math.min(...ys) - 1, Math.max(...ys) + 1];
    const box = (px, rows) => {
      const out = new Set();
      for (let y = rows[0]; y < rows[1]; ++y) for (let x = x0; x <= x1; ++x) out.add(colour(px, (y * 320 + x) * 4));
      return out;
    };
    // The paper expected from question 1, the pixels searched for the mark
    // and those that every sheet has as b (the first line, unmarked).
    const expected = a.slice();
    let marks, searched, asB = [];
    if (c.how === 'highlight') {
      const rows = [y0, Math.floor((y0 + y1 + 1) / 2)];
      const plain = box(b, rows);
      marks = new Set([...box(a, rows)].filter(x => !plain.has(x)));
      for (let y = rows[0]; y < rows[1]; ++y) for (let x = x0; x <= x1; ++x) asB.push((y * 320 + x) * 4);
      for (const i of asB) expected.set(b.subarray(i, i + 4), i);
      searched = [];
      for (let y = 0; y < 200; ++y) for (let x = x0; x <= x1; ++x) searched.push((y * 320 + x) * 4);
    } else {
      const edge = new Set([...box(a, [y0, y0 + 1]), ...box(a, [y1, y1 + 1])]);
      for (let y = y0; y <= y1; ++y) edge.add(colour(a, (y * 320 + x0) * 4)).add(colour(a, (y * 320 + x1) * 4));
      marks = new Set(changed.flatMap(i => [colour(a, i), colour(b, i)]).filter(x => !edge.has(x)));
      searched = changed;
    }
    assert.ok(marks.size > 0, `${what}: its colours`);
    await make(c.part, c.questions);
    for (const q of c.questions) {
      const sheet = await screenOf(q);
      assert.deepEqual(searched.filter(i => marks.has(colour(sheet, i))), [], `${what}: on the sheet of question ${q}`);
      assert.deepEqual(asB.filter(i => colour(sheet, i) !== colour(b, i)), [], `${what}: question ${q}'s first line`);
      if (q !== 1) continue;
      let others = 0;
      for (let i = 0; i < a.length; i += 4)
        others += (c.how === 'cursor' && changed.includes(i)) ? 0 : colour(sheet, i) !== colour(expected, i);
      assert.equal(others, 0, `${what}: the rest of question 1's screen`);
    }
    if (c.answers) {
      assert.deepEqual((await answerKey()).map(([, t]) => t), c.answers, what);
      assert.deepEqual(await headings(), c.questions.map(q => 'Вопрос ' + q));
    }
  }
});

// The keys number the questions as the answer keys do, carry their notes on
// the order of operations, and say which row.
test('the keys: numbering, rows and the notes of the answer keys', async () => {
  const cases = [
    {part: 1, questions: [2], labels: ['Задание 2.']},
    {part: 2, questions: [1, 7], labels: ['Первый этап, задание 1.', 'Второй этап, задание 2.'],
     keys: ['верхний ряд: 10; нижний ряд: 5', 'верхний ряд: 35, 39; нижний ряд: 7, 1']},
    {part: 6, questions: [4, 14], labels: ['Серия 1, № 4.', 'Серия 3, № 4.'],
     keys: ['9*7-23 = 40', '100-49*2 = 2 (по блокам подряд вышло бы 102)']},
  ];
  for (const c of cases) {
    await make(c.part, c.questions);
    assert.deepEqual(await keyLabels(), c.labels);
    assert.deepEqual(await headings(), c.labels.map(l => l.slice(0, -1)));
    if (c.keys) assert.deepEqual((await answerKey()).map(([, t]) => t), c.keys);
  }
  // Часть 1: a box for each step.
  await make(1, [2]);
  assert.equal(await page.$$eval('.question .box', b => b.length), 6);
  assert.match(await page.textContent('.question .answer'), /сверху вниз/);
});

test('Часть 5: the key of a deal is the keys under its blocks, then the result', async () => {
  // Variant 31 is 09:30:00: the recorded play's comment says the first
  // example, 9*9/3 = 27, has its blocks in order under 2 4 3 5 6 1.
  await make(5, [1, 15], 31);
  const recorded = shotRgba(join(golden, 'part5_play/shots/deal.png'));
  assert.equal(differingPixels(await screenOf(1), recorded), 0);
  const key = await answerKey();
  assert.equal(key[0][1], '2 4 3 5 6 1, ответ 27');
  assert.match(key[1][1], /^[1-6]( [1-6]){5}, ответ \d+( \(по блокам подряд [^)]+\))?$/);
});

test('printed: two questions to an A4 page, then the answer key', async t => {
  for (const [part, questions] of [[2, [1, 2, 6, 7, 10]], [6, [1, 6, 11, 15]]]) {
    await make(part, questions);
    const sheets = await page.$$eval('.sheet', s => s.map(e => e.querySelectorAll('.question').length));
    assert.deepEqual(sheets, questions.length === 5 ? [2, 2, 1, 0] : [2, 2, 0]);
  }
  await page.emulateMedia({media: 'print'});
  const pdf = await page.pdf({preferCSSPageSize: true, printBackground: true});
  await page.emulateMedia({media: 'screen'});
  let info;
  try {
    execFileSync('sh', ['-c', 'command -v pdfinfo']);
  } catch {
    t.skip('pdfinfo (poppler-utils) is not installed');
    return;
  }
  const scratch = mkdtempSync(join(tmpdir(), 'algo-sheets-'));
  try {
    writeFileSync(join(scratch, 'sheets.pdf'), pdf);
    info = execFileSync('pdfinfo', [join(scratch, 'sheets.pdf')]).toString();
  } finally {
    rmSync(scratch, {recursive: true, force: true});
  }
  assert.match(info, /^Pages:\s+3$/m);
  assert.match(info, /^Page size:.* pts \(A4\)$/m);
});

// Every exercise's sheet printed: every line to write on is inside the
// printable area (5 mm from the paper's edges), two questions to the page.
const LINE_ENDS = {1: ['вниз:'], 2: ['ряд:', 'ряд:'], 3: ['алгоритма:'], 4: ['чисел:'],
                   5: ['порядку:', 'Ответ:'], 6: ['Пример:', 'Ответ:']};
test('printed: every answer line of every exercise inside the printable area', async t => {
  try {
    execFileSync('sh', ['-c', 'command -v pdftotext']);
  } catch {
    t.skip('pdftotext (poppler-utils) is not installed');
    return;
  }
  const scratch = mkdtempSync(join(tmpdir(), 'algo-sheets-'));
  try {
    for (const [part, ends] of Object.entries(LINE_ENDS)) {
      await make(Number(part), [1, 2]);
      await page.emulateMedia({media: 'print'});
      const pdf = await page.pdf({preferCSSPageSize: true, printBackground: true});
      await page.emulateMedia({media: 'screen'});
      writeFileSync(join(scratch, 'sheets.pdf'), pdf);
      const html = execFileSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', join(scratch, 'sheets.pdf'), '-'])
          .toString();
      const [, width, height] = /<page width="([\d.]+)" height="([\d.]+)"/.exec(html).map(Number);
      const margin = 5 / 25.4 * 72;
      const words = [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
          .map(m => ({x0: +m[1], y0: +m[2], x1: +m[3], y1: +m[4], text: m[5]}));
      const found = words.filter(w => ends.includes(w.text));
      assert.equal(found.length, ends.length * 2, `Часть ${part}: the answer lines of the first page`);
      for (const w of found)
        assert.ok(w.x0 >= margin && w.y0 >= margin && w.x1 <= width - margin && w.y1 <= height - margin,
                  `Часть ${part}: «${w.text}» at ${w.x0.toFixed(0)}, ${w.y1.toFixed(0)} of ${width} x ${height}`);
    }
  } finally {
    rmSync(scratch, {recursive: true, force: true});
  }
});
