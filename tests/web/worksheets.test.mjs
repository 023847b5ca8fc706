// The worksheets page (build-web/worksheets.html, opened from disk) in
// Debian's chromium: the screens it draws are the program's (pixel for
// pixel the recorded shots of the same keys), a later question of Часть 3
// carries no highlight from the answer before it, the answer keys follow
// the deals, and printed it gives two questions to an A4 page and the key
// after them (pdfinfo counts the pages where poppler-utils is installed).
// Environment: ALGO_WEB_BUILD (default build-web/).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchChromium} from './chromium.mjs';
import {shotRgba} from './shots.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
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

const answerKey = () => page.$$eval('.keys li', items => items.map(i => [i.value, i.textContent]));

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

test('Часть 3: each question starts with the first choice highlighted', async () => {
  await make(3, [1, 2, 10]);
  const first = await screenOf(1);
  // The choices (right of x 195) look as at the first question, though the
  // answer before the second was choice 8 and before the tenth choice 1.
  for (const q of [2, 10]) assert.equal(differingPixels(first, await screenOf(q), [195, 320]), 0);
  assert.notEqual(differingPixels(first, await screenOf(2), [0, 195]), 0);  // another series
  assert.deepEqual((await answerKey()).map(([, t]) => t), ['8', '6', '9']);
});

test('Часть 5: the key of a deal is the keys under its blocks, then the result', async () => {
  // Variant 31 is 09:30:00: the recorded play's comment says the first
  // example, 9*9/3 = 27, has its blocks in order under 2 4 3 5 6 1.
  await make(5, [1, 15], 31);
  const recorded = shotRgba(join(golden, 'part5_play/shots/deal.png'));
  assert.equal(differingPixels(await screenOf(1), recorded), 0);
  const key = await answerKey();
  assert.equal(key[0][1], '2 4 3 5 6 1, ответ 27');
  assert.match(key[1][1], /^[1-6]( [1-6]){5}, ответ \d+$/);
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
