// The teacher's results page (build-web/results.html) in chromium with
// generated journals: a class of 30 over two room computers, one pupil's own
// download that repeats some of those lines, damaged lines, and a journal
// the native program wrote. Checks the
// table, its sorting, the chart, the merged download, that nothing is asked
// of any server, and that printing gives one A4 landscape page.
// ALGO_RESULTS_SHOTS=FOLDER keeps screenshots and the PDF there.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchChromium} from './chromium.mjs';
import {runNative} from './native.mjs';
import {CLOSE_GRADE, ROUTES, scriptOf, stepsOf} from './routes.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const shots = process.env.ALGO_RESULTS_SHOTS;
const HEADER = 'Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;Оценка;Верных ответов;' +
    'Неверных ответов;Подсказок;Секунд;Итог';
const STAGES = {1: 1, 2: 2, 3: 1, 4: 1, 5: 3, 6: 3};
const PUPILS = Array.from({length: 30}, (_, i) => `Ученик ${String(i + 1).padStart(2, '0')}`);

// A pupil's grade in an exercise, spread over 5..1.
const gradeOf = (p, n, attempt) => 5 - ((p * 7 + n * 3 + attempt) % 5);
function linesOf(p, computer) {
  const lines = [];
  for (let n = 1; n <= 6; ++n) {
    for (let attempt = 0; attempt < (p % 3 === 0 ? 2 : 1); ++attempt) {
      for (let stage = 1; stage <= STAGES[n]; ++stage) {
        const grade = gradeOf(p, n, attempt);
        const minute = String(n * 6 + attempt * 3 + stage).padStart(2, '0');
        lines.push(['2027-01-15', `09:${minute}:00`, PUPILS[p], computer, `Алгоритмы. Часть ${n}`,
                    stage, 5 - grade, grade, 10, 5 - grade, 0, 60, 'выполнено'].join(';'));
      }
    }
  }
  return lines;
}
const journal = lines => '\uFEFF' + [HEADER, ...lines].join('\r\n') + '\r\n';

let browser, scratch, files;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'algo-results-'));
  const room1 = PUPILS.slice(0, 15).flatMap((_, p) => linesOf(p, 'к1'));
  const room2 = PUPILS.slice(15).flatMap((_, k) => linesOf(k + 15, 'к2'));
  // Damaged by hand: a cut line, a grade out of range, text for a number.
  room2.splice(10, 0, '2027-01-15;09:10', '2027-01-15;09:11:00;Ученик 16;к2;Алгоритмы. Часть 1;1;0;7;10;0;0;60;выполнено',
               '2027-01-15;09:12:00;Ученик 16;к2;Алгоритмы. Часть 1;1;ноль;5;10;0;0;60;выполнено');
  // Pupil 02 played at home too and downloaded the page's table: two lines
  // of the room's journal again, a new try of Часть 3 later, an interruption.
  const own = [...linesOf(1, 'к1').slice(0, 2),
               `2027-01-16;18:00:00;${PUPILS[1]};браузер;Алгоритмы. Часть 3;1;0;5;10;0;0;42;выполнено`,
               `2027-01-16;18:05:00;${PUPILS[1]};браузер;Алгоритмы. Часть 4;1;2;;3;2;1;20;прервано`];
  files = {room1: journal(room1), room2: journal(room2), own: journal(own)};
  // And a journal the program wrote: a 31st pupil's Часть 3, headless.
  const run = runNative(nativeBuild, ['--headless', '--keys', 'play.keys', '--clock', ROUTES[3].clock,
                                      '--part', '3', '--pupil', 'Ученик 31', '--journal', 'out/j.csv'], {
    'algo.res': readFileSync(join(nativeBuild, 'algo.res')),
    'play.keys': scriptOf(stepsOf(`${ROUTES[3].keys}\n${CLOSE_GRADE}\nEsc wait 5`)),
  });
  assert.equal(run.code, 0);
  files.program = run.files['out/j.csv'].toString();
  for (const [name, text] of Object.entries(files)) writeFileSync(join(scratch, name + '.csv'), text);
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

async function openResults() {
  const page = await browser.context.newPage();
  const errors = [], requests = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => m.type() === 'error' && errors.push(m.text()));
  page.on('request', r => requests.push(r.url()));
  await page.setViewportSize({width: 1280, height: 900});
  await page.goto(pathToFileURL(join(webBuild, 'results.html')).href);
  await page.setInputFiles('#files', Object.keys(files).map(n => join(scratch, n + '.csv')));
  await page.waitForFunction(() => document.querySelectorAll('#class tbody tr').length > 0);
  return {page, errors, requests};
}

const cellText = (page, pupil, n) => page.evaluate(([pupil, n]) => {
  const row = [...document.querySelectorAll('#class tbody tr')].find(r => r.cells[0].textContent === pupil);
  return {text: row.cells[n].textContent, grade: row.cells[n].dataset.grade};
}, [pupil, n]);

test('the class table, the chart, the bad lines and the merged file', async () => {
  const {page, errors, requests} = await openResults();
  assert.match(await page.textContent('#summary'), /Журналов: 4.*учеников: 31.*испорченных строк: 3/);
  assert.equal(await page.locator('#class tbody tr').count(), 31);
  // The program's own line: Часть 3 with one error.
  assert.match((await cellText(page, 'Ученик 31', 3)).text, /^\d посл\. \d · ош\. 1 · 1× · 1:\d\d$/);
  // Pupil 02: Часть 3 graded 4 in the room, 5 at home: best 5, latest 5, 2 tries.
  assert.equal(gradeOf(1, 3, 0), 4);
  assert.deepEqual(await cellText(page, PUPILS[1], 3),
                   {text: '5 посл. 5 · ош. 0 · 2× · 1:42', grade: '5'});
  // Часть 4: the interruption counts as a try, the grade stays the room's.
  const four = gradeOf(1, 4, 0);
  assert.deepEqual(await cellText(page, PUPILS[1], 4),
                   {text: `${four} посл. ${four} · ош. ${5 - four} · 2× · 1:20`, grade: String(four)});
  // Pupil 04 played everything twice: Часть 5 is three sets a try.
  const best = Math.max(gradeOf(3, 5, 0), gradeOf(3, 5, 1));
  assert.deepEqual(await cellText(page, PUPILS[3], 5),
                   {text: `${best} посл. ${gradeOf(3, 5, 1)} · ош. ${5 - gradeOf(3, 5, 1)} · 2× · 6:00`,
                    grade: String(best)});

  // Sorting: by Часть 2, best first, then back the other way.
  await page.click('#class thead th:nth-child(3)');
  const grades = () => page.$$eval('#class tbody tr', rows => rows.map(r => Number(r.cells[2].dataset.grade)));
  const down = await grades();
  assert.deepEqual(down, [...down].sort((a, b) => b - a));
  await page.click('#class thead th:nth-child(3)');
  const up = await grades();
  assert.deepEqual(up, [...up].sort((a, b) => a - b));
  await page.click('#class thead th:nth-child(1)');
  assert.equal(await page.textContent('#class tbody tr:first-child th'), PUPILS[0]);

  // The chart: a bar per grade and exercise; the bars of an exercise add up to the class.
  const bars = await page.$$eval('#chart rect title', t => t.map(e => e.textContent));
  assert.equal(bars.length, 30);
  for (let n = 1; n <= 6; ++n) {
    const sum = bars.filter(t => t.startsWith(`Часть ${n}:`)).reduce((s, t) => s + Number(t.split('— ')[1]), 0);
    assert.equal(sum, n === 3 ? 31 : 30, `pupils in the bars of Часть ${n}`);
  }

  // One file of all: every line once, in the journal's format.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#merge')]);
  const merged = readFileSync(await download.path(), 'utf8');
  assert.ok(merged.startsWith('\uFEFF' + HEADER + '\r\n'));
  const lines = merged.trim().split('\r\n').slice(1);
  const expected = new Set(Object.values(files).flatMap(
      t => t.trim().split('\r\n').slice(1)).filter(l => !/ноль|;7;10|09:10$/.test(l)));
  assert.equal(lines.length, expected.size);
  assert.deepEqual(new Set(lines), expected);
  const stamps = lines.map(l => l.slice(0, 19));
  assert.deepEqual(stamps, [...stamps].sort());

  if (shots) {
    mkdirSync(shots, {recursive: true});
    await page.screenshot({path: join(shots, 'results.png'), fullPage: true});
  }
  assert.deepEqual(errors, []);
  assert.deepEqual(requests.filter(u => !u.startsWith('file:')), []);
  await page.close();
});

test('printing the class of 30 gives one A4 landscape page', async () => {
  const {page, errors} = await openResults();
  await page.emulateMedia({media: 'print'});
  if (shots) await page.screenshot({path: join(shots, 'results-print.png'), fullPage: true});
  const pdf = await page.pdf({preferCSSPageSize: true, printBackground: true});
  const pages = pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || [];
  assert.equal(pages.length, 1, 'pages in the PDF');
  // A4 landscape in points: 842 x 595.
  const box = /\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/.exec(pdf.toString('latin1'));
  assert.ok(box, 'a media box');
  assert.ok(Math.abs(Number(box[1]) - 842) < 2 && Math.abs(Number(box[2]) - 595) < 2, box[0]);
  if (shots) {
    writeFileSync(join(shots, 'results.pdf'), pdf);
    try {
      execFileSync('pdftoppm', ['-png', '-r', '60', join(shots, 'results.pdf'), join(shots, 'results-pdf')]);
    } catch {
      // poppler-utils only for the eyes
    }
  }
  assert.deepEqual(errors, []);
  await page.close();
});
