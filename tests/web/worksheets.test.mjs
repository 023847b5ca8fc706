// The worksheets page (build-web/worksheets.html, opened from disk) in
// Debian's chromium: the screens it draws are the program's (pixel for
// pixel the recorded shots of the same keys) as a paper needs them (no
// choice highlighted in Часть 3 and 4, no cursor in an answer field), the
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

// Makes the sheets of part (1 to 6) for the given questions and variant.
async function make(part, questions, variant = 1) {
  await page.selectOption('#part', String(part - 1));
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
  // Variant 1 is 09:00:00, the clock of the recorded play.
  await make(1, [1, 3]);
  const recorded = shotRgba(join(golden, 'part1_play/shots/task1.png'));
  assert.equal(differingPixels(await screenOf(1), recorded), 0);
  const key = await answerKey();
  // The recorded play's comment: "task 1: right order 2 5 4 6 3 1".
  assert.deepEqual(key[0], [1, '2, 5, 4, 6, 3, 1 (сверху вниз)']);
  assert.equal(key[1][0], 3);
});

// Часть 3 and 4 print no choice highlighted (the program's first screen of
// a question highlights choice 1, the answer of Часть 3 question 9 and
// Часть 4 question 5). Choice 1's rows are where the recorded first
// question (choice 1 highlighted) and the screen with choice 8 highlighted
// differ, upper half; the sheets' choices look as choice 1 does there.
test('Часть 3 and 4: the choices printed with none highlighted', async () => {
  const colour = (px, i) => px[i] * 65536 + px[i + 1] * 256 + px[i + 2];
  const inRows = (px, [from, to]) => {
    const out = new Set();
    for (let y = from; y < to; ++y) for (let x = 200; x < 320; ++x) out.add(colour(px, (y * 320 + x) * 4));
    return out;
  };
  const CASES = [
    {part: 3, other: 'choice8', questions: [1, 3, 9], keys: ['8', '0 (10-я строка)', '1']},
    {part: 4, other: 'wrong', questions: [1, 5, 6], keys: ['2', '1', '0 (10-я строка)']},
  ];
  for (const c of CASES) {
    // The recorded first question (choice 1 highlighted) and a screen with
    // another choice highlighted: choice 1's rows are the upper half of
    // where their choices differ.
    const first = shotRgba(join(golden, `part${c.part}_play/shots/question1.png`));
    const other = shotRgba(join(golden, `part${c.part}_play/shots/${c.other}.png`));
    const changed = [];
    for (let i = 0; i < first.length; i += 4)
      if ((i / 4) % 320 >= 200 && colour(first, i) !== colour(other, i)) changed.push(Math.floor(i / 4 / 320));
    const rows = [changed[0], Math.ceil((changed[0] + changed.at(-1) + 1) / 2)];
    // The highlight's colours: in choice 1's rows when highlighted, not when not.
    const plain = inRows(other, rows);
    const highlight = [...inRows(first, rows)].filter(x => !plain.has(x));
    assert.ok(highlight.length > 0);
    await make(c.part, c.questions);
    for (const q of c.questions) {
      const sheet = await screenOf(q);
      const column = inRows(sheet, [0, 200]);
      assert.deepEqual(highlight.filter(x => column.has(x)), [], `Часть ${c.part}, вопрос ${q}: a highlight`);
      // Choice 1 as the program draws it unhighlighted.
      let differ = 0;
      for (let y = rows[0]; y < rows[1]; ++y)
        for (let x = 200; x < 320; ++x) differ += colour(sheet, (y * 320 + x) * 4) !== colour(other, (y * 320 + x) * 4);
      assert.equal(differ, 0, `Часть ${c.part}, вопрос ${q}: choice 1`);
    }
    assert.deepEqual((await answerKey()).map(([, t]) => t), c.keys);
    assert.deepEqual(await headings(), c.questions.map(q => 'Вопрос ' + q));
  }
});

// The answer field printed calm: the native program's screen of the first
// question shot twice, half a blink apart, differs in the cursor; the sheet
// is that screen with the cursor's pixels the colour of the field around.
test('Часть 2 and 6: the answer field printed without its cursor', async () => {
  for (const [part, menu] of [[2, 'Down Enter wait 5 wait 2'], [6, 'Down Down Down Down Down Enter wait 5']]) {
    const run = runNative(nativeBuild, ['--headless', '--keys', 'k.keys', '--shots', 'out/shots',
                                        '--clock', '09:00:00', '--linger', '1'],
                          {'algo.res': readFileSync(join(nativeBuild, 'algo.res')),
                           'k.keys': menu + '\nshot a wait 6 shot b\n'});
    const [a, b] = ['a', 'b'].map(n => shotRgba(run.files[`out/shots/${n}.png`]));
    const colour = (px, i) => px[i] * 65536 + px[i + 1] * 256 + px[i + 2];
    const cursor = [];
    for (let i = 0; i < a.length; i += 4) if (colour(a, i) !== colour(b, i)) cursor.push(i);
    assert.ok(cursor.length > 0, `Часть ${part}: the cursor blinks`);
    // The cursor's colours: in the difference, not on its edge.
    const xs = cursor.map(i => (i / 4) % 320), ys = cursor.map(i => Math.floor(i / 1280));
    const [x0, x1, y0, y1] = [Math.min(...xs) - 1, Math.max(...xs) + 1, Math.min(...ys) - 1, Math.max(...ys) + 1];
    const edge = new Set();
    for (let y = y0; y <= y1; ++y)
      for (let x = x0; x <= x1; ++x) if (y === y0 || y === y1 || x === x0 || x === x1) edge.add(colour(a, (y * 320 + x) * 4));
    const marks = new Set(cursor.flatMap(i => [colour(a, i), colour(b, i)]).filter(c => !edge.has(c)));
    assert.ok(marks.size > 0);
    await make(part, [1]);
    const sheet = await screenOf(1);
    assert.deepEqual(cursor.filter(i => marks.has(colour(sheet, i))), [], `Часть ${part}: the cursor printed`);
    let others = 0;
    for (let i = 0; i < a.length; i += 4) others += !cursor.includes(i) && colour(sheet, i) !== colour(a, i);
    assert.equal(others, 0, `Часть ${part}: the rest of the screen`);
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
