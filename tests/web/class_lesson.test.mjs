// A whole lesson with the class server on 127.0.0.1: the teacher's event
// stream and three pupils' pages in browsers of their own, playing with real
// key events, their names from the class list or typed. One pupil's page is closed in the middle of an exercise and
// opened again; the server is killed while another finishes an exercise, and
// started again after he closed his page, which sends it when opened again.
// Every result a page kept must be in the journal exactly once, and the
// teacher's stream must carry the journal's lines.
// The server is build/algo-class when built, else tests/web/class_standin.mjs
// with the same command line. Screenshots go to build-web/class-shots/.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {webModule} from './generated.mjs';
import {launchChromiumBrowser, pausedPage} from './chromium.mjs';
import {CLOSE_GRADE, playSteps, ROUTES, stepsOf} from './routes.mjs';

const AlgoJournal = await webModule('journal.js');
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const site = join(webBuild, 'site');
const shots = join(webBuild, 'class-shots');
const realServer = join(nativeBuild, 'algo-class');

const CODE = 'KLASS2';
const KEY = '0123456789abcdef0123456789abcdef';
const sleep = ms => new Promise(r => setTimeout(r, ms));

async function freePort() {
  const probe = createServer();
  await new Promise(r => probe.listen(0, '127.0.0.1', r));
  const {port} = probe.address();
  await new Promise(r => probe.close(r));
  return port;
}

let scratch, journal, rosterFile, port, base, server, browser, teacher;

async function startServer() {
  const args = ['--no-browser', '--port', String(port), '--code', CODE, '--key', KEY,
                '--journal', journal, '--roster', rosterFile, '--site', site];
  const child = existsSync(realServer)
      ? spawn(realServer, args, {stdio: 'ignore'})
      : spawn(process.execPath, [join(root, 'tests/web/class_standin.mjs'), ...args], {stdio: 'ignore'});
  const exited = new Promise(r => child.once('exit', r));
  for (let i = 0; i < 100; ++i) {
    const up = await fetch(`${base}api/teacher/info?key=${KEY}`).then(r => r.ok, () => false);
    if (up) return {child, exited};
    await sleep(100);
  }
  child.kill('SIGKILL');
  throw new Error('the class server did not start');
}
async function killServer() {
  server.child.kill('SIGKILL');
  await server.exited;
}

// The teacher's stream, read as the teacher's page reads it, connected again
// whenever it breaks: the journal lines of each connection, the last presence.
function watchTeacher() {
  const sessions = [];
  let stopped = false, abort = null, presence = null;
  const done = (async () => {
    for (let tries = 0; !stopped && tries < 300; ++tries) {
      abort = new AbortController();
      try {
        const response = await fetch(`${base}api/teacher/events?key=${KEY}`, {signal: abort.signal});
        const lines = [];
        sessions.push(lines);
        const decoder = new TextDecoder();
        let text = '';
        for await (const chunk of response.body) {
          text += decoder.decode(chunk, {stream: true});
          for (let end; (end = text.indexOf('\n\n')) >= 0; text = text.slice(end + 2)) {
            const block = text.slice(0, end).split('\n');
            const event = (block.find(l => l.startsWith('event: ')) || '').slice(7);
            const data = block.filter(l => l.startsWith('data: ')).map(l => l.slice(6)).join('\n');
            if (event === 'line') lines.push(data);
            if (event === 'presence') presence = JSON.parse(data);
          }
        }
      } catch (e) {
        // broken or stopped: connect again below
      }
      if (!stopped) await sleep(200);
    }
  })();
  return {
    sessions, presence: () => presence,
    async stop() {
      stopped = true;
      abort?.abort();
      await done;
    },
  };
}

async function until(what, condition, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100))
    if (await condition()) return;
  assert.fail('timed out waiting for ' + what);
}

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'algo-class-'));
  journal = join(scratch, 'class.csv');
  rosterFile = join(scratch, 'roster.txt');
  writeFileSync(rosterFile, 'Иванова Маша\nПетров Коля\nСидоров Ваня\n');
  mkdirSync(shots, {recursive: true});
  port = await freePort();
  base = `http://127.0.0.1:${port}/`;
  server = await startServer();
  browser = await launchChromiumBrowser();
});
after(async () => {
  await teacher?.stop();
  await browser?.close();
  if (server) await killServer();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

// A pupil's page in its browser's context, stopped on the name screen.
async function openPupil(context, part, shot) {
  const watched = await pausedPage(context);
  const {page} = watched;
  await page.goto(`${base}?class=${CODE}&part=${part}&clock=${ROUTES[part].clock}`);
  await page.waitForFunction(() => document.body.dataset.firstDrawMs);
  const cdp = await context.newCDPSession(page);
  await playSteps(page, cdp, stepsOf('wait 5'));
  if (shot) await page.locator('#screen').screenshot({path: join(shots, shot)});
  return {...watched, cdp};
}
const play = (pupil, script) => playSteps(pupil.page, pupil.cdp, stepsOf(script));
const whole = part => `${ROUTES[part].keys}\n${CLOSE_GRADE}\nEsc wait 5`;
const kept = page => page.evaluate(() => JSON.parse(localStorage.getItem('algo.results') || '[]'));
const outbox = page => page.evaluate(() => JSON.parse(localStorage.getItem('algo.class.outbox') || '[]'));
const status = page => page.textContent('#class-status');
// Moves a pupil's paused clock on until its outbox is empty (the retries' waits).
async function delivered(pupil) {
  await until('the outbox of a page to empty', async () => {
    if ((await outbox(pupil.page)).length === 0) return true;
    await pupil.page.clock.runFor(5000);
    return false;
  }, 20000);
}
const rowKey = r => [r.pupil, r.exercise, r.stage, r.errors, r.grade ?? '', r.right, r.wrong, r.hints,
                     r.status, r.date, r.time].join('|');

test('a lesson: three pupils, pages closed and reopened, the server restarted; every result once',
     {timeout: 240000}, async () => {
  teacher = watchTeacher();
  const contexts = [];
  for (let i = 0; i < 3; ++i)
    contexts.push(await browser.browser.newContext({viewport: {width: 1024, height: 768},
                                                     serviceWorkers: 'block'}));
  const [masha, kolya, vanya] = contexts;

  // Маша is not on the class list («Нет в списке», last): she types her name
  // and plays Часть 4 to its grade; the teacher sees it.
  const a = await openPupil(masha, 4, 'name-roster.png');
  await play(a, 'End Enter wait 5 "Маша Иванова" wait 3');
  await a.page.locator('#screen').screenshot({path: join(shots, 'name-typed.png')});
  await play(a, `Enter wait 10\n${whole(4)}`);
  await a.page.waitForFunction(() => document.body.dataset.state === 'ended');
  await delivered(a);
  await until('Маша\'s result on the teacher\'s stream', () => teacher.sessions.at(-1)?.length === 1);
  assert.match(teacher.sessions.at(-1)[0], /Алгоритмы\. Часть 4/);
  assert.equal(await status(a.page), 'Класс: отправлено');
  await a.page.screenshot({path: join(shots, 'pupil-sent.png')});
  assert.equal((await kept(a.page))[0].pupil, 'Маша Иванова');
  assert.ok(teacher.presence().pupils.some(p => p.pupil === 'Маша Иванова'),
            JSON.stringify(teacher.presence()));

  // Ваня picks himself from the list with the arrows; his page is closed in
  // the middle of an exercise: answers, no result.
  const c1 = await openPupil(vanya, 4);
  await play(c1, 'Down Down Enter wait 10 "2" wait 110 "9" wait 110');
  assert.deepEqual(await kept(c1.page), []);
  await c1.page.close({runBeforeUnload: true});

  // The server goes down while Коля plays Часть 3 to its end: the result
  // waits in his page, which says so, and he closes it.
  const b = await openPupil(kolya, 3);
  await killServer();
  // A letter jumps to the first name it begins: «Петров Коля».
  await play(b, `"П" Enter wait 10\n${whole(3)}`);
  await b.page.waitForFunction(() => document.body.dataset.state === 'ended');
  await until('Коля\'s page to say it is offline', async () => /нет связи/i.test(await status(b.page)));
  assert.equal((await outbox(b.page)).filter(e => e.ev === 'result').length, 1);
  await b.page.screenshot({path: join(shots, 'pupil-offline.png')});
  await b.page.close({runBeforeUnload: true});

  // The server starts again: Коля's page, opened again, sends what waited.
  server = await startServer();
  const b2 = await openPupil(kolya, 3);
  await delivered(b2);
  await until('Коля\'s page to say it is sent', async () => await status(b2.page) === 'Класс: отправлено');

  // Ваня opens the page again and plays Часть 4 to its grade; his answers of
  // the closed page go too.
  const c2 = await openPupil(vanya, 4);
  await play(c2, `"С" Enter wait 10\n${whole(4)}`);
  await c2.page.waitForFunction(() => document.body.dataset.state === 'ended');
  await delivered(c2);

  // Each page's kept results, each once in the journal; nothing else there.
  const expected = [];
  for (const pupil of [a, b2, c2]) expected.push(...await kept(pupil.page));
  assert.deepEqual([...new Set(expected.map(r => r.pupil))].sort(),
                   ['Маша Иванова', 'Петров Коля', 'Сидоров Ваня']);
  const {rows, bad} = AlgoJournal.parse(readFileSync(journal, 'utf8'));
  assert.equal(bad, 0);
  assert.deepEqual(rows.map(rowKey).sort(), expected.map(rowKey).sort());
  // The teacher's stream since the restart carries the journal's lines, in order.
  const lines = readFileSync(journal, 'utf8').split('\r\n').slice(1).filter(Boolean);
  await until('the stream to carry the journal', () => teacher.sessions.at(-1)?.length === lines.length);
  assert.deepEqual(teacher.sessions.at(-1), lines);
  assert.ok(teacher.sessions.length >= 2, 'the stream came back after the restart');

  if (existsSync(join(site, 'teacher.html'))) {
    const page = await browser.browser.newPage({viewport: {width: 1280, height: 800}});
    await page.goto(`${base}teacher.html#key=${KEY}`);
    await sleep(2000);
    await page.screenshot({path: join(shots, 'teacher.png')});
    await page.close();
  }
  // Коля's browser logs the tries that found no server; nothing else fails.
  const refused = e => e === 'console error: Failed to load resource: net::ERR_CONNECTION_REFUSED';
  assert.ok(b.errors.some(refused));
  for (const pupil of [a, b, b2, c2]) assert.deepEqual(pupil.errors.filter(e => !refused(e) || pupil !== b), []);
  for (const context of contexts) await context.close();
});
