// The SCORM packages in a learning platform's runtime written by others:
// scorm-again's SCORM 1.2 and 2004 APIs in a launcher page, a package item in
// an iframe, played with real key events. Each item's play is also run by the
// native program headless with the same keys and clock: its trace's results
// are what the page must have reported. Then the stored
// data model (scores, statuses, objectives, interactions, session time) is
// checked, and the last error after every call of the page, also after the
// page is left (pagehide), at the end or inside an exercise. The manifests
// are checked against what the standards require of them.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import vm from 'node:vm';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {launchChromium, pausedPage} from './chromium.mjs';
import {runNative} from './native.mjs';
import {CLOSE_GRADE, EXERCISES, playSteps, ROUTES, scriptOf, stepsOf} from './routes.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const LEARNER = 'Иванова, Маша';
const VERSIONS = ['12', '2004'];

// The whole program's item resumes an attempt whose earlier session graded
// Часть 1: the page reads it back, keeps that objective when Часть 1 is left
// unfinished now, and completes the item with the other five.
const RESUMED = {part: 'part1', stage: 1, grade: 5};
const resumeData = v => (v === '12' ? {
  'cmi.core.entry': 'resume', 'cmi.core.lesson_status': 'incomplete',
  'cmi.suspend_data': '{"part1":[5,5,true]}', 'cmi.objectives.0.id': 'part1',
  'cmi.objectives.0.score.raw': '5', 'cmi.objectives.0.score.min': '1',
  'cmi.objectives.0.score.max': '5', 'cmi.objectives.0.status': 'passed',
} : {
  'cmi.entry': 'resume', 'cmi.completion_status': 'incomplete',
  'cmi.suspend_data': '{"part1":[5,5,true]}', 'cmi.objectives.0.id': 'part1',
  'cmi.objectives.0.score.raw': '5', 'cmi.objectives.0.score.min': '1',
  'cmi.objectives.0.score.max': '5', 'cmi.objectives.0.score.scaled': '1',
  'cmi.objectives.0.success_status': 'passed', 'cmi.objectives.0.completion_status': 'completed',
});

// After the last grade an exercise item says «Упражнение выполнено», the
// whole program shows its menu; Esc ends either, as it ends Часть 1 left
// unfinished in its item.
const closed = n => (ROUTES[n].graded === false ? '' : '\n' + CLOSE_GRADE);

// An exercise item, or the whole program played through all six from its menu.
function playOf(item) {
  if (item !== 'all') {
    const r = ROUTES[item];
    return {clock: r.clock, part: String(item),
            keys: r.graded === false ? r.keys : `${r.keys}${closed(item)}\nEsc wait 5`};
  }
  const runs = [1, 2, 3, 4, 5, 6].map(n => (n === 1 ? 'Enter' : 'Down Enter') + ' wait 5\n' +
                                        ROUTES[n].keys + closed(n));
  return {clock: '12:00:00', part: null, keys: runs.join('\n') + '\nEsc wait 5', resume: RESUMED};
}

// What the native program gives for the same keys: its trace's results.
function nativeReports(play, steps) {
  const args = ['--headless', '--keys', 'play.keys', '--trace', 'out/trace.jsonl',
                '--clock', play.clock, '--pupil', LEARNER];
  if (play.part) args.push('--part', play.part);
  const run = runNative(nativeBuild, args, {
    'algo.res': readFileSync(join(nativeBuild, 'algo.res')),
    'play.keys': scriptOf(steps),
  });
  assert.equal(run.code, 0, 'the native run ends normally');
  return run.files['out/trace.jsonl'].toString().trim().split('\n').map(l => JSON.parse(l))
      .filter(e => e.ev === 'result');
}

let server, browser, base, scratch;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'algo-scorm-'));
  for (const v of VERSIONS) {
    mkdirSync(join(scratch, 'pkg' + v));
    execFileSync('cmake', ['-E', 'tar', 'xf', join(webBuild, `algo-scorm${v}.zip`)],
                 {cwd: join(scratch, 'pkg' + v)});
    copyFileSync(join(root, `node_modules/scorm-again/dist/scorm${v}.js`), join(scratch, `scorm${v}.js`));
  }
  copyFileSync(join(root, 'tests/web/scorm/launcher.html'), join(scratch, 'launcher.html'));
  server = await serve(scratch);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  server?.close();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

async function until(target, fn, what) {
  for (let i = 0; i < 400; ++i) {
    if (await target.evaluate(fn)) return;
    await new Promise(r => setTimeout(r, 25));
  }
  assert.fail('timed out waiting for ' + what);
}

// Plays an item in the launcher; returns what the page reported, the calls
// and the stored data model.
async function playInPlatform(v, play, steps, {leave = false, hostile = '', connects = true} = {}) {
  const {page, errors} = await pausedPage(browser.context);
  const item = `pkg${v}/index.html?${play.part ? `part=${play.part}&` : ''}clock=${play.clock}`;
  const resume = play.resume ? `&resume=${encodeURIComponent(JSON.stringify(resumeData(v)))}` : '';
  await page.goto(`${base}launcher.html?v=${v}&learner=${encodeURIComponent(LEARNER)}` +
                  `&item=${encodeURIComponent(item)}${resume}${hostile}`);
  await until(page, () => document.querySelector('iframe').contentDocument?.body?.dataset.firstDrawMs,
              'the first picture');
  const frame = page.frames().find(f => f !== page.mainFrame());
  assert.equal(await frame.evaluate(() => document.body.dataset.platform),
               connects ? 'scorm' + (v === '12' ? '1.2' : '2004') : undefined);
  await frame.evaluate(() => {
    localStorage.clear();  // the rows of the tests before
    const report = globalThis.algoReport;
    window.reported = [];
    globalThis.algoReport = text => (window.reported.push(JSON.parse(text)), report(text));
  });
  await frame.focus('#screen');
  const cdp = await page.context().newCDPSession(page);
  await playSteps(page, cdp, steps);
  if (!leave) await until(frame, () => document.body.dataset.state === 'ended', 'the end');
  const out = {
    reported: await frame.evaluate(() => window.reported),
    kept: await frame.evaluate(() => localStorage.getItem('algo.results')),
    endText: await frame.textContent('#end'),
    restartHidden: await frame.isHidden('#restart'),
    resultsHidden: await frame.isHidden('#results-open'),
    state: await frame.evaluate(() => document.body.dataset.state),
    messages: await frame.evaluate(() => document.getElementById('messages').textContent),
  };
  // The pupil leaves the page (pagehide): after the end this calls nothing more.
  await frame.evaluate(() => location.replace('about:blank'));
  await until(page, () => document.querySelector('iframe').contentWindow.location.href === 'about:blank',
              'the page left');
  out.calls = await page.evaluate(() => window.calls);
  out.cmi = await page.evaluate(() => window.stored());
  out.errorAsks = await page.evaluate(() => window.errorAsks);
  await page.close();
  assert.deepEqual(errors, []);
  return out;
}

const STAGED = {2: 'stage', 5: 'set', 6: 'set'};
const FINAL = Object.fromEntries(EXERCISES.map(e => [e.n, e.stages]));
const partNumber = e => Number(e.part.slice(4));
const objectiveOf = e => (STAGED[partNumber(e)] ? `${e.part}-${STAGED[partNumber(e)]}${e.stage}` : e.part);
const list = o => Object.keys(o).map(Number).sort((a, b) => a - b).map(k => o[k]);

// What the platform must hold after the reports.
function expected(v, play, reports) {
  const results = reports.filter(e => e.ev === 'result');
  const objectives = new Map();
  const best = {}, latest = {}, done = {};
  if (play.resume) {
    const r = play.resume;
    objectives.set(objectiveOf(r), r);
    [best[r.part], latest[r.part], done[r.part]] = [r.grade, r.grade, true];
  }
  for (const r of results) {
    const id = objectiveOf(r);
    if (r.grade !== null || !objectives.has(id)) objectives.set(id, r.grade !== null ? r : objectives.get(id) || r);
    if (r.grade !== null) {
      best[r.part] = Math.max(best[r.part] || 0, r.grade);
      latest[r.part] = r.grade;
      done[r.part] ||= r.stage === FINAL[partNumber(r)];
    }
  }
  const parts = play.part ? ['part' + play.part] : [1, 2, 3, 4, 5, 6].map(n => 'part' + n);
  const played = parts.filter(p => best[p]);
  const score = play.part ? latest[parts[0]]
      : Math.round(played.reduce((s, p) => s + best[p], 0) / played.length * 100) / 100;
  // Each answer with the question it answers (the stage's question before it).
  const asked = {}, answers = [];
  for (const e of reports) {
    if (e.ev === 'question') asked[objectiveOf(e)] = e.n;
    if (e.ev === 'answer') answers.push({...e, question: asked[objectiveOf(e)] || e.n});
  }
  return {objectives, score, completed: parts.every(p => done[p]), answers};
}

function checkModel(v, play, reports, got) {
  const want = expected(v, play, reports);
  const v12 = v === '12';
  const core = v12 ? got.cmi.core : got.cmi;
  // The session: Initialize first, the end last, a commit after every result;
  // no call left an error.
  const names = got.calls.map(c => c.name);
  assert.equal(names[0], v12 ? 'LMSInitialize' : 'Initialize');
  assert.equal(names.at(-1), v12 ? 'LMSFinish' : 'Terminate');
  assert.equal(names.filter(n => n === (v12 ? 'LMSFinish' : 'Terminate')).length, 1);
  const commits = names.filter(n => n === (v12 ? 'LMSCommit' : 'Commit')).length;
  assert.equal(commits, reports.filter(e => e.ev === 'result' || e.ev === 'answer' && e.n % 5 === 0).length + 1,
               'a commit per result, per five answers of a stage and at the end');
  // Reading a value not set yet is 2004's error 403, and harmless.
  const failed = got.calls.filter(c => (c.error !== '0' || c.result === 'false') &&
                                       !(c.name === 'GetValue' && c.error === '403'));
  assert.deepEqual(failed, [], 'calls that left an error');
  assert.equal(got.errorAsks, got.calls.filter(c => c.result === 'false').length,
               'the last error asked only after a call said it failed');

  // The item's own score and status; no score before a grade.
  if (want.score === undefined) {
    assert.equal(core.score.raw, '');
  } else {
    assert.deepEqual([Number(core.score.raw), core.score.min, core.score.max], [want.score, '1', '5']);
  }
  if (v12) {
    assert.equal(got.cmi.core.lesson_status, want.completed ? 'completed' : 'incomplete');
    assert.match(got.cmi.core.session_time, /^\d{2,4}:\d\d:\d\d(\.\d{1,2})?$/);
  } else {
    assert.equal(got.cmi.completion_status, want.completed ? 'completed' : 'incomplete');
    assert.equal(got.cmi.success_status, !want.completed ? 'unknown' : want.score >= 3 ? 'passed' : 'failed');
    if (want.score !== undefined)
      assert.equal(Number(got.cmi.score.scaled), Math.round((want.score - 1) / 4 * 100) / 100);
    assert.match(got.cmi.session_time, /^PT(\d+H)?(\d+M)?(\d+(\.\d{1,2})?S)$/);
    assert.equal(got.cmi.exit, want.completed ? 'normal' : 'suspend');
  }

  // One objective per stage that gave a result, graded ones with the latest grade.
  const objectives = list(got.cmi.objectives);
  assert.deepEqual(objectives.map(o => o.id), [...want.objectives.keys()]);
  for (const o of objectives) {
    const r = want.objectives.get(o.id);
    if (r.grade === null) {
      assert.equal(o.score.raw, '', o.id);
      assert.equal(v12 ? o.status : o.success_status, v12 ? 'incomplete' : 'unknown', o.id);
      continue;
    }
    assert.deepEqual([o.score.raw, o.score.min, o.score.max], [String(r.grade), '1', '5'], o.id);
    const status = r.grade >= 3 ? 'passed' : 'failed';
    if (v12) {
      assert.equal(o.status, status, o.id);
    } else {
      assert.equal(o.success_status, status, o.id);
      assert.equal(o.completion_status, 'completed', o.id);
    }
  }

  // The latest try of each question as an interaction of its stage's
  // objective, with what the pupil typed.
  const interactions = list(got.cmi.interactions);
  const latest = new Map();
  for (const a of want.answers) latest.set(`${objectiveOf(a)}-${a.question}`, a);
  want.answers = [...latest.values()];
  assert.equal(interactions.length, want.answers.length);
  assert.equal(new Set(interactions.map(i => i.id)).size, interactions.length, 'unique interaction ids');
  interactions.forEach((i, k) => {
    const a = want.answers[k];
    assert.equal(i.result, a.right ? 'correct' : v12 ? 'wrong' : 'incorrect');
    assert.equal(i.id, `${objectiveOf(a)}-${a.question}`);
    const typed = i[v12 ? 'student_response' : 'learner_response'];
    const words = t => t.split(/\s+/).filter(Boolean).join(' ');
    // 1.2's choice is one character: the tenth choice as its label, 0.
    const sent = i.type === 'sequencing' ? words(a.typed) : v12 && i.type === 'choice' ? a.typed.slice(-1) : a.typed;
    if (a.typed) assert.equal(i.type === 'sequencing' ? words(typed.split(v12 ? ',' : '[,]').join(' ')) : typed,
                              sent, i.id);
    assert.equal(list(i.objectives)[0].id, objectiveOf(a));
    assert.match(i.id, /^part\d(-(stage|set)\d)?-\d+$/);
    assert.ok(['sequencing', 'numeric', 'choice', 'fill-in'].includes(i.type), i.type);
    if (v12) {
      assert.equal(i.time, a.time);
      assert.match(i.latency, /^\d{2,4}:\d\d:\d\d(\.\d{1,2})?$/);
    } else {
      assert.equal(i.timestamp, `${a.date}T${a.time}`);
      assert.match(i.latency, /^PT(\d+H)?(\d+M)?(\d+(\.\d{1,2})?S)$/);
    }
  });
  assert.ok(want.answers.some(a => !a.right), 'a wrong answer');
  assert.ok(want.answers.some(a => a.right) || play.part === '1', 'a right answer');
}

const ITEMS = ['all', 1, 2, 3, 4, 5, 6];
for (const v of VERSIONS) {
  for (const item of ITEMS) {
    test(`SCORM ${v === '12' ? '1.2' : '2004'}: the item ${item === 'all' ? 'of the whole program' : 'of Часть ' + item}`,
         async () => {
      const play = playOf(item);
      const steps = stepsOf(play.keys);
      const native = nativeReports(play, steps);
      const got = await playInPlatform(v, play, steps);
      // The page got the results the native program traced, the learner as
      // the pupil (the page's date and time are its own), and an answer for
      // each verdict of a result.
      const same = e => ({...e, date: undefined, time: undefined, seconds: undefined});
      const results = got.reported.filter(e => e.ev === 'result');
      assert.deepEqual(results.map(same), native.map(same));
      assert.ok(results.every(e => e.pupil === LEARNER));
      let answers = [];
      for (const e of got.reported) {
        if (e.ev === 'answer') answers.push(e);
        if (e.ev !== 'result') continue;
        assert.deepEqual([answers.filter(a => a.right).length, answers.filter(a => !a.right).length],
                         [e.right, e.wrong], `answers before the result of ${e.part} ${e.stage}`);
        answers = [];
      }
      if (item !== 1)
        assert.ok(native.some(e => e.grade !== null && e.stage === FINAL[item === 'all' ? 6 : item]),
                  'graded to the end');
      checkModel(v, play, got.reported, got);
      // With a platform nothing stays in the browser; the end says where the results went.
      assert.equal(got.kept, null);
      assert.match(got.endText, /результаты переданы/);
      assert.ok(got.restartHidden);
    });
  }
}

// Left inside an exercise, the page gives the open stage's result as the
// program gives one at its end: the answers' objective exists, ungraded.
for (const v of VERSIONS) {
  test(`SCORM ${v === '12' ? '1.2' : '2004'}: leaving the page inside an exercise ends the session`, async () => {
    const play = {clock: ROUTES[3].clock, part: '3'};
    const got = await playInPlatform(v, play, stepsOf('"1" wait 110 "8" wait 110'), {leave: true});
    const v12 = v === '12';
    const names = got.calls.map(c => c.name);
    assert.equal(names.at(-1), v12 ? 'LMSFinish' : 'Terminate');
    assert.equal(names.filter(n => n === (v12 ? 'LMSCommit' : 'Commit')).length, 2, 'the result, the end');
    assert.deepEqual(got.calls.filter(c => (c.error !== '0' || c.result === 'false') &&
                                           !(c.name === 'GetValue' && c.error === '403')), []);
    assert.deepEqual(list(got.cmi.interactions).map(i => i.result), ['wrong', 'correct'].map(
        r => (r === 'wrong' && !v12 ? 'incorrect' : r)));
    assert.deepEqual(list(got.cmi.interactions).map(i => list(i.objectives)[0].id), ['part3', 'part3']);
    const objectives = list(got.cmi.objectives);
    assert.deepEqual(objectives.map(o => [o.id, o.score.raw, v12 ? o.status : o.success_status]),
                     [['part3', '', v12 ? 'incomplete' : 'unknown']]);
    assert.equal(v12 ? got.cmi.core.lesson_status : got.cmi.completion_status, 'incomplete');
    assert.equal(v12 ? got.cmi.core.exit : got.cmi.exit, 'suspend');
    assert.match(v12 ? got.cmi.core.session_time : got.cmi.session_time, /^(\d{2,4}:\d\d:\d\d(\.\d{1,2})?|PT.*S)$/);
  });
}

// A platform that throws or refuses: while connecting it is no platform (the
// results stay in the browser, «Результаты» shown, a line says so); later,
// what it did not take stays in the browser and the end says so. Either way
// the page ends.
const HOSTILE = [
  {v: '12', hostile: '&throw=LMSInitialize', connects: false},
  {v: '2004', hostile: '&throw=GetValue', connects: false},
  {v: '12', hostile: '&throw=LMSSetValue', connects: false},
  {v: '2004', hostile: '&refuse=SetValue&throw=GetLastError', connects: false},
  {v: '2004', hostile: '&refuse=Initialize', connects: false},
  {v: '12', hostile: '&refuse=LMSSetValue', connects: true},
  {v: '2004', hostile: '&refuse=Commit', connects: true},
  {v: '12', hostile: '&throw=LMSCommit', connects: true},
  {v: '2004', hostile: '&throw=Terminate', connects: true},
];
for (const {v, hostile, connects} of HOSTILE) {
  test(`SCORM ${v === '12' ? '1.2' : '2004'}: a platform with ${hostile.slice(1)}`, async () => {
    const play = playOf(3);
    const steps = stepsOf(play.keys);
    const native = nativeReports(play, steps);
    const got = await playInPlatform(v, play, steps, {hostile, connects});
    assert.equal(got.state, 'ended');
    assert.ok(!got.resultsHidden, '«Результаты» shown');
    const kept = JSON.parse(got.kept || '[]');
    assert.deepEqual(kept.map(r => [r.stage, r.grade]), native.map(r => [r.stage, r.grade ?? '']),
                     'every result kept in the browser');
    assert.match(got.messages, connects ? /не приняла результаты/ : /не ответила/);
    assert.equal(got.messages.split('Система обучения').length, 2, 'said once');
    if (connects) assert.match(got.endText, /результаты не переданы/);
    else assert.doesNotMatch(got.endText, /переданы/);
  });
}

// --- web/scorm.js against scorm-again's APIs in node ------------------------------
// A context with both standards' runtimes and the page's script, a clock
// that each platform call moves on by `slow` ms, and the page's window.
function platformContext(v, data = {}, {slow = 0, both = false} = {}) {
  let now = 0;
  const context = vm.createContext({console, window: {}, performance: {now: () => now}});
  for (const std of VERSIONS)
    vm.runInContext(readFileSync(join(root, `node_modules/scorm-again/dist/scorm${std}.js`), 'utf8'), context);
  // The packages' own script, as the build bundles it with the table of exercises.
  vm.runInContext(readFileSync(join(webBuild, 'site/scorm.js'), 'utf8'), context);
  const make = std => {
    const api = vm.runInContext(std === '12' ? 'new Scorm12API({logLevel: 5})' : 'new Scorm2004API({logLevel: 5})', context);
    api.loadFromFlattenedJSON(data);
    const calls = [];
    const names = std === '12' ? ['LMSInitialize', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSFinish', 'LMSGetLastError']
        : ['Initialize', 'GetValue', 'SetValue', 'Commit', 'Terminate', 'GetLastError'];
    for (const name of names) {
      const call = api[name].bind(api);
      api[name] = (...args) => {
        now += slow;
        calls.push(name);
        return call(...args);
      };
    }
    return {api, calls};
  };
  const main = make(v);
  const win = {[v === '12' ? 'API' : 'API_1484_11']: main.api};
  if (both) win[v === '12' ? 'API_1484_11' : 'API'] = make(v === '12' ? '2004' : '12').api;
  win.parent = win;
  // connect gives {platform, trouble} (a platform alone before it said why it has none).
  const scorm = context.AlgoScorm;
  const connect = (...args) => {
    const got = scorm.connect(...args);
    return got && 'trouble' in got ? got : {platform: got};
  };
  return {scorm: {...scorm, PARTS: scorm.PARTS, connect}, win, ...main,
          cmi: () => JSON.parse(JSON.stringify(main.api.cmi))};
}
const result = (part, stage, grade) => ({ev: 'result', part, stage, grade, status: grade ? 'graded' : 'interrupted',
                                         right: 1, wrong: 0, hints: 0, errors: 0, seconds: 5,
                                         date: '2027-01-02', time: '12:00:00'});
const answer = (part, stage, n, latency = 1) => ({ev: 'answer', part, stage, n, right: n % 2 === 0, latency,
                                                  date: '2027-01-02', time: '12:00:00'});

// The package's own standard wins where the platform offers both.
for (const [v, wanted] of [['12', '1.2'], ['2004', '2004'], ['2004', undefined]]) {
  test(`SCORM: a package marked ${wanted ?? 'with nothing'} in a platform with both APIs`, () => {
    const {scorm, win} = platformContext(v, {}, {both: true});
    assert.equal(scorm.connect(win, ['part3'], wanted).platform.version, wanted ?? '2004');
  });
}
test('SCORM: each package marks its page with its standard', () => {
  for (const v of VERSIONS)
    assert.match(readFileSync(join(scratch, 'pkg' + v, 'index.html'), 'utf8'),
                 new RegExp(`<body [^>]*data-scorm="${v === '12' ? '1.2' : '2004'}"`));
});

// Opening a finished item again within the attempt, as platforms hand it
// back: what the platform holds is read whatever the entry says, and a
// worse try lowers neither the status nor the score.
const REOPENED = [
  {v: '12', parts: ['part3'], data: {'cmi.core.entry': '', 'cmi.core.lesson_status': 'completed',
                                     'cmi.core.score.raw': '4', 'cmi.suspend_data': '{"part3":[4,4,true]}'},
   play: [result('part3', 1, 1)], score: 4, status: 'completed'},
  {v: '2004', parts: ['part3'], data: {'cmi.entry': 'ab-initio', 'cmi.completion_status': 'completed',
                                       'cmi.success_status': 'passed', 'cmi.score.raw': '4',
                                       'cmi.suspend_data': '{"part3":[4,4,true]}'},
   play: [result('part3', 1, 1)], score: 4, status: 'completed', success: 'passed'},
  // The whole program: the next graded exercise adds to what was kept.
  {v: '12', parts: null, data: {'cmi.core.entry': '', 'cmi.core.lesson_status': 'incomplete',
                                'cmi.suspend_data': '{"part1":[5,5,true],"part3":[4,4,true]}'},
   play: [result('part4', 1, 3)], score: 4, status: 'incomplete'},
  {v: '2004', parts: null, data: {'cmi.entry': 'ab-initio', 'cmi.completion_status': 'incomplete',
                                  'cmi.suspend_data': '{"part1":[5,5,true],"part3":[4,4,true]}'},
   play: [result('part4', 1, 3), result('part2', 1, null)], score: 4, status: 'incomplete', success: 'unknown'},
];
for (const c of REOPENED) {
  test(`SCORM ${c.v === '12' ? '1.2' : '2004'}: ${c.parts ? 'an exercise' : 'the whole program'} opened again with entry "${c.data['cmi.core.entry'] ?? c.data['cmi.entry']}"`, () => {
    const {scorm, win, cmi} = platformContext(c.v, c.data);
    const {platform} = scorm.connect(win, c.parts || scorm.PARTS, c.v === '12' ? '1.2' : '2004');
    for (const r of c.play) platform.result(r);
    platform.finish();
    const got = cmi();
    const core = c.v === '12' ? got.core : got;
    assert.equal(Number(core.score.raw), c.score);
    assert.equal(c.v === '12' ? core.lesson_status : got.completion_status, c.status);
    if (c.success) assert.equal(got.success_status, c.success);
    const kept = JSON.parse(got.suspend_data);
    for (const [part, graded] of Object.entries(JSON.parse(c.data['cmi.suspend_data'])))
      assert.equal(kept[part][0], graded[0], part + ' kept its best');
  });
}

// Interactions stay within the 250 a 2004 platform must keep: one per
// question (without the question, per answer of the stage), the latest try
// written over the earlier; none past the 250th.
const TRIES = [
  {what: 'one stage tried three times', answers: [1, 2, 3].flatMap(() => [1, 2, 3, 4, 5, 6, 7].map(n => answer('part3', 1, n))), count: 7},
  {what: 'three tries of each of two questions', count: 2,
   answers: [1, 2, 3, 4, 5, 6].map(n => ({...answer('part3', 1, n), question: n <= 3 ? 1 : 2}))},
  {what: 'two stages', answers: [...[1, 2, 3].map(n => answer('part2', 1, n)), ...[1, 2].map(n => answer('part2', 2, n))], count: 5},
  {what: 'a stage of 300 answers', answers: Array.from({length: 300}, (_, n) => answer('part6', 1, n + 1)), count: 250},
];
for (const v of VERSIONS) {
  for (const t of TRIES) {
    test(`SCORM ${v === '12' ? '1.2' : '2004'}: the interactions of ${t.what}`, () => {
      const {scorm, win, cmi} = platformContext(v);
      const {platform} = scorm.connect(win, ['part3'], v === '12' ? '1.2' : '2004');
      for (const a of t.answers) platform.answer(a);
      platform.finish();
      const interactions = list(cmi().interactions);
      assert.equal(interactions.length, t.count);
      assert.equal(new Set(interactions.map(i => i.id)).size, t.count);
      assert.ok(JSON.parse(cmi().suspend_data).i, 'the places kept for the next session');
    });
  }
}

// A slow platform (100 ms a call): the last error is asked only after a
// refusal, and the time inside the calls is not the pupil's latency.
for (const v of VERSIONS) {
  test(`SCORM ${v === '12' ? '1.2' : '2004'}: a slow platform`, () => {
    const {scorm, win, calls, cmi} = platformContext(v, {}, {slow: 100});
    const {platform} = scorm.connect(win, ['part2'], v === '12' ? '1.2' : '2004');
    platform.result(result('part2', 1, null));
    const before = calls.length;
    platform.answer(answer('part2', 2, 1, 3));
    const spent = (calls.length - before) * 0.1;
    platform.answer(answer('part2', 2, 2, 3));
    platform.finish();
    assert.deepEqual(calls.filter(n => /GetLastError/.test(n)), []);
    assert.ok(spent >= 0.5, 'the answer took platform calls');
    // 1.2's HH:MM:SS.SS or 2004's PT…S, in seconds.
    const seconds = t => {
      const m = /^(?:(\d+):(\d+):([\d.]+)|PT(?:(\d+)H)?(?:(\d+)M)?([\d.]+)S)$/.exec(t);
      return Number(m[1] ?? m[4] ?? 0) * 3600 + Number(m[2] ?? m[5] ?? 0) * 60 + Number(m[3] ?? m[6]);
    };
    assert.deepEqual(list(cmi().interactions).map(i => seconds(i.latency)), [3, Math.round((3 - spent) * 100) / 100]);
  });
}

// --- the manifests -----------------------------------------------------------------
const attributes = tag => Object.fromEntries([...tag.matchAll(/([\w:]+)="([^"]*)"/g)].map(m => [m[1], m[2]]));
const elements = (xml, name) => [...xml.matchAll(new RegExp(`<${name}\\b[^>]*>`, 'g'))].map(m => attributes(m[0]));

const STANDARDS = {
  '12': {namespace: 'http://www.imsproject.org/xsd/imscp_rootv1p1p2',
         adlcp: 'http://www.adlnet.org/xsd/adlcp_rootv1p2', version: '1.2', type: 'adlcp:scormtype'},
  '2004': {namespace: 'http://www.imsglobal.org/xsd/imscp_v1p1',
           adlcp: 'http://www.adlnet.org/xsd/adlcp_v1p3', version: '2004 4th Edition',
           type: 'adlcp:scormType'},
};
for (const v of VERSIONS) {
  test(`the SCORM ${v === '12' ? '1.2' : '2004'} manifest`, async () => {
    const std = STANDARDS[v];
    const dir = join(scratch, 'pkg' + v);
    const xml = readFileSync(join(dir, 'imsmanifest.xml'), 'utf8');
    const [manifest] = elements(xml, 'manifest');
    const page = await browser.context.newPage();
    const wellFormed = await page.evaluate(
        x => !new DOMParser().parseFromString(x, 'application/xml').querySelector('parsererror'), xml);
    await page.close();
    const checks = [
      ['well-formed XML', wellFormed],
      ['imsmanifest.xml at the root, UTF-8 declared', xml.startsWith('<?xml version="1.0" encoding="UTF-8"?>')],
      ['the content packaging namespace', manifest.xmlns === std.namespace],
      ['the ADL namespace', manifest['xmlns:adlcp'] === std.adlcp],
      ['schema ADL SCORM', /<schema>ADL SCORM<\/schema>/.test(xml)],
      ['schema version', xml.includes(`<schemaversion>${std.version}</schemaversion>`)],
    ];
    // Identifiers: XML IDs, unique across the manifest.
    const ids = [manifest, ...elements(xml, 'organization'), ...elements(xml, 'item'),
                 ...elements(xml, 'resource')].map(e => e.identifier);
    checks.push(['identifiers are XML IDs', ids.every(id => /^[A-Za-z_][\w.-]*$/.test(id))]);
    checks.push(['identifiers are unique', new Set(ids).size === ids.length]);
    const organizations = elements(xml, 'organization').map(o => o.identifier);
    checks.push(['the default organization exists',
                 organizations.includes(elements(xml, 'organizations')[0].default)]);
    const items = elements(xml, 'item');
    const resources = new Map(elements(xml, 'resource').map(r => [r.identifier, r]));
    checks.push(['seven items', items.length === 7]);
    checks.push(['every item has a title', (xml.match(/<item\b[^]*?<\/item>/g) || [])
                     .every(i => /<title>[^<]+<\/title>/.test(i))]);
    checks.push(['every item names a resource', items.every(i => resources.has(i.identifierref))]);
    checks.push(['items launch SCOs', items.every(i => resources.get(i.identifierref)[std.type] === 'sco')]);
    checks.push(['every resource has its type attribute, sco or asset',
                 [...resources.values()].every(r => ['sco', 'asset'].includes(r[std.type]) &&
                                                    r.type === 'webcontent')]);
    checks.push(['the other spelling is not used', !xml.includes(v === '12' ? 'scormType' : 'scormtype')]);
    const launches = items.map(i => resources.get(i.identifierref).href);
    checks.push(['the items open the page and each exercise',
                 JSON.stringify(launches) === JSON.stringify(
                     ['index.html', ...[1, 2, 3, 4, 5, 6].map(n => `index.html?part=${n}`)])]);
    const hrefs = [...launches, ...elements(xml, 'file').map(f => f.href)];
    checks.push(['every href is a file of the package', hrefs.every(h => existsSync(join(dir, h.split('?')[0])))]);
    const dependencies = elements(xml, 'dependency').map(d => d.identifierref);
    checks.push(['every dependency names a resource', dependencies.every(d => resources.has(d))]);
    const files = new Set(elements(xml, 'file').map(f => f.href));
    const packed = execFileSync('cmake', ['-E', 'tar', 'tf', join(webBuild, `algo-scorm${v}.zip`)])
        .toString().trim().split('\n');
    checks.push(['every packed file is in the manifest',
                 packed.every(f => f === 'imsmanifest.xml' || files.has(f))]);
    const failed = checks.filter(([, ok]) => !ok).map(([what]) => what);
    assert.deepEqual(failed, []);
  });
}
