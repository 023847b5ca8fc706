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

import {launchChromium, watchedPage} from './chromium.mjs';
import {startStandIn} from './class_standin.mjs';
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
  const row = [...document.querySelectorAll('#class tbody tr')].find(r => r.cells[0].querySelector('.name').textContent === pupil);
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
  // Errors are the whole try's, three sets of it.
  const best = Math.max(gradeOf(3, 5, 0), gradeOf(3, 5, 1));
  assert.deepEqual(await cellText(page, PUPILS[3], 5),
                   {text: `${best} посл. ${gradeOf(3, 5, 1)} · ош. ${3 * (5 - gradeOf(3, 5, 1))} · 2× · 6:00`,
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
  assert.equal(await page.textContent('#class tbody tr:first-child th .name'), PUPILS[0]);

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

// A lesson of a few pupils, written in the ways a class writes names, with
// tries left at every point of an exercise.
const row = (date, time, pupil, n, stage, errors, grade, status = 'выполнено', hints = 0) =>
  [date, time, pupil, 'к1', `Алгоритмы. Часть ${n}`, stage, errors, grade ?? '', 10, errors, hints, 30,
   grade === null ? status : 'выполнено'].join(';');
const LESSON = [
  row('2027-01-15', '09:00:00', 'Маша Иванова', 2, 1, 1, 4),
  row('2027-01-15', '09:02:00', 'МАША  ИВАНОВА', 2, 2, 0, null, 'прервано'),
  row('2027-01-15', '09:03:00', 'маша иванова', 5, 1, 0, 5),
  row('2027-01-15', '09:04:00', 'Маша Иванова', 5, 2, 1, 4),
  row('2027-01-15', '09:05:00', 'Пётр Ёлкин', 1, 1, 0, null, 'прервано', 2),
  row('2027-01-15', '09:06:00', 'Петр Елкин', 2, 1, 0, 5),
  row('2027-01-15', '09:07:00', 'Петр Елкин', 2, 2, 3, 3, 'выполнено', 1),
  row('2027-01-15', '09:08:00', 'Андреев Борис', 3, 1, 0, 5),
  row('2027-01-16', '10:00:00', 'Анна Яковлева', 3, 1, 2, 3),
  row('2027-01-16', '10:05:00', 'Анна Яковлева', 3, 1, 0, 5),
  row('2027-01-16', '10:06:00', 'Яковлева А.', 4, 1, 0, 4),
  row('2027-01-16', '10:07:00', '<img src=x onerror=alert(1)>', 6, 1, 0, 5),
];

async function openJournals(journals, roster) {
  const {page, errors} = await watchedPage(browser.context);
  await page.setViewportSize({width: 1280, height: 800});
  await page.goto(pathToFileURL(join(webBuild, 'results.html')).href);
  await page.evaluate(() => localStorage.clear());
  const paths = Object.entries(journals).map(([name, bytes]) => {
    const path = join(scratch, name);
    writeFileSync(path, bytes);
    return path;
  });
  await page.setInputFiles('#files', paths);
  await page.waitForFunction(() => /Журналов/.test(document.getElementById('summary').textContent));
  return {page, errors};
}
const names = page => page.$$eval('#class tbody th .name', e => e.map(n => n.textContent));
const cells = page => page.$$eval('#class tbody tr', rows => Object.fromEntries(rows.map(r => [
  r.cells[0].querySelector('.name').textContent,
  [...r.cells].slice(1).map(c => (c.dataset.grade ? c.dataset.grade + ':' : '') + c.textContent)])));

test('names folded and sorted by surname; cells say how far each pupil got', async () => {
  // (The folding itself: pupil_names.test.mjs.)
  const {page, errors} = await openJournals({'lesson.csv': journal(LESSON)});
  // One row each, shown as most often written; by surname: a list's
  // «Андреев Борис» by its first word, the typed by their last, one ending
  // in an initial by its first. A name is text, never markup.
  assert.deepEqual(await names(page), ['Андреев Борис', 'Петр Елкин', 'Маша Иванова', 'Яковлева А.',
                                       'Анна Яковлева', '<img src=x onerror=alert(1)>']);
  assert.equal(await page.locator('#class img').count(), 0);
  const got = await cells(page);
  const cases = [
    // Stage 1 graded, stage 2 left: how far, no grade, no colour.
    ['Маша Иванова', 2, 'этап 1 из 2 · 1× · 1:00'],
    ['Маша Иванова', 5, 'серия 2 из 3 · 1× · 1:00'],
    ['Петр Елкин', 1, 'не закончено · 1× · 0:30'],
    // Finished: the last stage's grade, not the best over the stages.
    ['Петр Елкин', 2, '3:3 посл. 3 · ош. 3 · 1× · 1:00'],
    ['Анна Яковлева', 3, '5:5 посл. 5 · ош. 0 · 2× · 1:00'],
  ];
  for (const [pupil, n, text] of cases) assert.equal(got[pupil][n - 1], text, `${pupil}, Часть ${n}`);
  assert.match(await page.textContent('#dates'), /с 15\.01\.2027 по 16\.01\.2027/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a cell opens its tries; filters by day and exercise', async () => {
  const {page, errors} = await openJournals({'lesson.csv': journal(LESSON)});
  await page.click('#class tbody tr:has-text("Петр Елкин") td:nth-child(3)');
  assert.ok(await page.isVisible('#tries'));
  assert.equal(await page.textContent('#tries h2'), 'Петр Елкин — Часть 2');
  const tries = await page.$$eval('#tries tbody tr', r => r.map(tr => [...tr.cells].map(c => c.textContent)));
  assert.deepEqual(tries, [
    ['1', '15.01.2027', '09:06:00', '1 из 2', '0', '0', '5', 'выполнено', '0:30'],
    ['1', '15.01.2027', '09:07:00', '2 из 2', '3', '1', '3', 'выполнено', '0:30'],
    ['Попытка 1: закончена, оценка 3, ошибок 3, подсказок 1, 1:00'],
  ]);
  await page.click('#tries .close');
  assert.ok(!(await page.isVisible('#tries')));

  const shown = async () => [await page.textContent('#summary'),
                             await page.$$eval('#class thead th', t => t.map(e => e.textContent))];
  for (const [day, part, summary, heads] of [
    ['2027-01-16', '', /результатов: 4, учеников: 3/, 7],
    ['2027-01-15', '2', /результатов: 8, учеников: 3/, 2],
    ['', '3', /результатов: 12, учеников: 6/, 2],
  ]) {
    await page.selectOption('#filter-day', day);
    await page.selectOption('#filter-part', part);
    const [text, th] = await shown();
    assert.match(text, summary, `${day} ${part}`);
    assert.equal(th.length, heads);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('two rows merged by hand stay merged and come apart again', async () => {
  const {page, errors} = await openJournals({'lesson.csv': journal(LESSON)});
  const pick = name => page.check(`#class tbody tr:has(.name:text-is("${name}")) .pick-row`);
  await pick('Анна Яковлева');
  assert.ok(await page.isDisabled('#join'));
  await pick('Яковлева А.');
  await page.click('#join');
  assert.deepEqual((await names(page)).filter(n => /Яковлева/.test(n)), ['Анна Яковлева']);
  assert.deepEqual((await cells(page))['Анна Яковлева'].slice(2, 4), ['5:5 посл. 5 · ош. 0 · 2× · 1:00',
                                                                     '4:4 посл. 4 · ош. 0 · 1× · 0:30']);
  // Kept in the page's storage: the journal read again finds them merged.
  await page.reload();
  await page.setInputFiles('#files', join(scratch, 'lesson.csv'));
  // The merges are drawn with the table; a loaded machine may show the rows a frame earlier.
  await page.waitForFunction(() => document.querySelectorAll('#class tbody tr').length > 0 &&
                                   document.querySelectorAll('#merges li').length === 1,
                             null, {timeout: 5000});
  assert.deepEqual((await names(page)).filter(n => /Яковлева/.test(n)), ['Анна Яковлева']);
  await page.click('#merges .unmerge');
  assert.deepEqual((await names(page)).filter(n => /Яковлева/.test(n)), ['Яковлева А.', 'Анна Яковлева']);
  assert.equal(await page.evaluate(() => localStorage.getItem('algo.results.merges')), '[]');
  assert.deepEqual(errors, []);
  await page.close();
});

// Windows-1251 of the Cyrillic letters a journal holds.
const cp1251 = text => Buffer.from([...text].map(c => {
  const u = c.codePointAt(0);
  if (u >= 0x410 && u <= 0x44f) return u - 0x410 + 0xc0;
  if (u === 0x401) return 0xa8;
  if (u === 0x451) return 0xb8;
  if (u < 0x80) return u;
  throw new Error('not in cp1251: ' + c);
}));

test('journals damaged, re-encoded or joined end to end', async () => {
  const five = LESSON.slice(0, 5);
  const cases = [
    // A line cut inside a quoted name: one damaged line, the five after it kept.
    {name: 'cut.csv', bytes: journal(['2027-01-15;09:00:00;"Маша Ива', ...five]), rows: 5, bad: 1},
    {name: 'cut-last.csv', bytes: journal(five) + '2027-01-15;09:09:00;"Маша', rows: 5, bad: 1},
    // A spreadsheet's save in Windows-1251, read as such.
    {name: '1251.csv', bytes: cp1251(journal(five).slice(1)), rows: 5, bad: 0, note: /Windows-1251/},
    // Two journals joined with cat: the second header and its mark are no fault.
    {name: 'cat.csv', bytes: journal(five.slice(0, 2)) + journal(five.slice(2)), rows: 5, bad: 0},
    // Neither UTF-8 nor a journal: refused, said so.
    {name: 'picture.csv', bytes: Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x80, 0x81]), rows: 0, bad: 0,
     note: /не прочитан/},
  ];
  for (const c of cases) {
    const {page, errors} = await openJournals({[c.name]: c.bytes});
    const summary = await page.textContent('#summary');
    assert.match(summary, new RegExp(`результатов: ${c.rows}`), c.name);
    assert.match(summary, c.bad ? new RegExp(`испорченных строк: ${c.bad}`) : /испорченных строк нет/, c.name);
    if (c.note) assert.match(await page.textContent('#sources'), c.note, c.name);
    if (c.rows) assert.ok((await names(page)).includes('Маша Иванова'), c.name);
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('a small class prints large, with the legend, the dates and the class name', async () => {
  const {page, errors} = await openJournals({'lesson.csv': journal(LESSON)});
  await page.fill('#class-name', '5 «Б»');
  await page.emulateMedia({media: 'print'});
  const size = await page.$eval('#class td', td => parseFloat(getComputedStyle(td).fontSize));
  assert.ok(size >= 16, `a small class's letters: ${size}px`);
  if (shots) await page.screenshot({path: join(shots, 'results-small-print.png'), fullPage: true});
  const pdf = await page.pdf({preferCSSPageSize: true, printBackground: true});
  assert.equal((pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length, 1, 'pages in the PDF');
  const file = join(scratch, 'small.pdf');
  writeFileSync(file, pdf);
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString().replace(/\s+/g, ' ');
  for (const words of ['Класс: 5 «Б»', 'Результаты с 15.01.2027 по 16.01.2027', 'Оценка и цвет',
                       'этап 1 из 2', 'Андреев Борис'])
    assert.ok(text.includes(words), `printed: ${words}`);
  assert.deepEqual(errors, []);
  await page.close();
});

// The teacher's live page from the site, served by a stand-in of the class
// server (tests/web/class_standin.mjs) on 127.0.0.1: a pupil joins, a result
// arrives, the table and the list of who is here follow; nothing is asked
// of any other address.
test('the teacher page: the address, who is here, results as they come, the end', async () => {
  const server = await startStandIn({site: join(webBuild, 'site'), roster: ['Иванова Маша']});
  const origin = `http://127.0.0.1:${server.port}`;
  const {page, errors} = await watchedPage(browser.context);
  const requests = [];
  page.on('request', r => requests.push(r.url()));
  await page.setViewportSize({width: 1280, height: 800});
  const sendAs = (events, computer = 'к3') => fetch(`${origin}/api/send?class=${server.code}`, {
    method: 'POST', headers: {'content-type': 'application/json'},
    body: JSON.stringify({device: 'k3J9xQ2m', computer, events}),
  }).then(r => r.json());
  // A result written before the page opened comes with the journal.
  await sendAs([{id: 'k3J9xQ2m-1', ev: 'result', pupil: 'Петя Сидоров', part: 'part3', stage: 1, status: 'graded',
                 errors: 0, grade: 5, right: 10, wrong: 0, hints: 0, seconds: 40, date: '2027-01-15',
                 time: '09:01:00'}]);
  try {
    // A forged key is told so.
    await page.goto(`${origin}/teacher.html#key=00000000000000000000000000000000`);
    await page.waitForFunction(() => /Ключ учителя не подходит/.test(document.getElementById('status').textContent));
    // The browser logs the 403 it was given.
    assert.ok(errors.every(e => /403/.test(e)), errors.join('\n'));
    errors.length = 0;

    await page.goto(`${origin}/teacher.html#key=${server.key}`);
    await page.reload();
    await page.waitForFunction(() => document.querySelectorAll('#class tbody tr').length === 1);
    assert.equal(await page.textContent('#address'), `127.0.0.1:${server.port}/?class=${server.code}`);
    assert.equal(await page.textContent('#code'), server.code);
    assert.match(await page.textContent('#network'), /только для этого компьютера/);
    assert.ok(await page.$eval('#qr', img => img.complete && img.naturalWidth > 0), 'the QR code shown');
    assert.equal(await page.getAttribute('#journal', 'href'), `api/teacher/journal.csv?key=${server.key}`);

    // A pupil joins and plays stage 1 of Часть 2: here, in Часть 2, the
    // cell says how far; the roster's «Иванова Маша» is the typed name.
    assert.deepEqual(await sendAs([{id: 'k3J9xQ2m-2', ev: 'here', pupil: 'Маша Иванова', part: 'part2'}]),
                     {ack: ['k3J9xQ2m-2']});
    await page.waitForFunction(() => /Маша Иванова/.test(document.getElementById('here').textContent));
    assert.match(await page.textContent('#here'), /Маша Иванова — Часть 2, к3/);
    assert.equal(await page.textContent('#here-count'), '2');
    await sendAs([{id: 'k3J9xQ2m-3', ev: 'result', pupil: 'Маша Иванова', part: 'part2', stage: 1,
                   status: 'graded', errors: 1, grade: 4, right: 5, wrong: 1, hints: 0, seconds: 53,
                   date: '2027-01-15', time: '09:05:07'}]);
    await page.waitForFunction(() => document.querySelectorAll('#class tbody tr').length === 2);
    const row = await page.$eval('#class tbody tr:first-child', tr => [...tr.cells].map(c => c.textContent));
    assert.deepEqual(row.slice(0, 3), ['Маша Иванова ● Часть 2', '', 'этап 1 из 2 · 1× · 0:53']);
    assert.match(await page.textContent('#here'), /последний результат: Часть 2, этап 1: оценка 4 \(09:05:07\)/);
    assert.match(await page.textContent('#summary'), /Результатов: 2, учеников: 2/);
    if (shots) {
      mkdirSync(shots, {recursive: true});
      await page.screenshot({path: join(shots, 'teacher.png')});
    }

    // The journal as the server keeps it.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#journal')]);
    assert.equal(readFileSync(await download.path(), 'utf8').trim().split('\r\n').length, 3);

    page.once('dialog', d => d.accept());
    await page.click('#stop');
    await page.waitForFunction(() => document.body.classList.contains('ended'));
    assert.ok(server.stopped);
    assert.match(await page.textContent('#status'), /Урок закончен/);
    assert.deepEqual(errors, []);
    assert.deepEqual(requests.filter(u => !u.startsWith(origin + '/') && !u.startsWith('data:')), []);
  } finally {
    await page.close();
    await server.close();
  }
});
