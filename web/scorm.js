// The learning platform around the page, when there is one: its SCORM 1.2
// (API) or 2004 (API_1484_11) runtime, found as both standards say, and what
// the page reports to it: the learner's name, a score and status per
// exercise (an objective), every judged answer (an interaction), the item's
// own score and status, the session's time.
// Bundled by itself (platform.js) for the SCORM packages' page alone.
// @ts-check
import {EXERCISES} from 'algo-exercises';

// The exercises' ids, the objectives of the whole program's item.
export const PARTS = EXERCISES.map(e => e.id);
// The grade that shows on the screen after an exercise's last stage or set.
const finalStage = part => (EXERCISES.find(e => e.id === part) || {stages: 1}).stages;
const PASSING = 3, MIN = 1, MAX = 5;
// What the pupil does in each exercise, in the standards' interaction types.
// A question of Часть 2 has two numbers or more, one of Часть 5 a chart or a
// number: their answers are text.
const TYPE = {part1: 'sequencing', part2: 'fill-in', part3: 'choice', part4: 'choice',
              part5: 'fill-in', part6: 'fill-in'};
// What the pupil typed in the type's own form: 2004 parts a sequence with
// "[,]", 1.2 with ","; a fill-in at most 250 characters.
function response(type, typed, version) {
  if (type === 'sequencing') return typed.split(/\s+/).filter(Boolean).join(version === '1.2' ? ',' : '[,]');
  // 1.2's choice is one character: the tenth choice's label, 0.
  if (type === 'choice') return version === '1.2' ? typed.trim().slice(-1) : typed.trim();
  return typed.replace(/\[,\]/g, ',').slice(0, 250);
}

// Up the chain of parent frames, then the same from the opener; a frame of
// another origin ends that chain.
function findIn(win, name) {
  for (let tries = 0; win && tries < 500; ++tries) {
    try {
      if (win[name]) return win[name];
    } catch (e) {
      return null;
    }
    if (!win.parent || win.parent === win) return null;
    win = win.parent;
  }
  return null;
}
// The package says which standard it talks (scorm_package.cmake marks its
// page); a page served without that looks for 2004 first, then 1.2.
function findApi(win, wanted) {
  for (const [name, version] of [['API_1484_11', '2004'], ['API', '1.2']]) {
    if (wanted && wanted !== version) continue;
    let api = findIn(win, name);
    if (!api) {
      try {
        if (win.opener) api = findIn(win.opener, name);
      } catch (e) {
        api = null;
      }
    }
    if (api) return {api, version};
  }
  return null;
}

const pad = (n, width = 2) => String(n).padStart(width, '0');
// 1.2's CMITimespan: HHHH:MM:SS.SS.
function timespan12(seconds) {
  const hundredths = Math.max(0, Math.round(seconds * 100));
  const h = Math.min(9999, Math.floor(hundredths / 360000));
  const m = Math.floor(hundredths / 6000) % 60, s = Math.floor(hundredths / 100) % 60;
  return `${pad(h, 4)}:${pad(m)}:${pad(s)}.${pad(hundredths % 100)}`;
}
// 2004's timeinterval: an ISO 8601 duration, seconds to the hundredth.
function duration2004(seconds) {
  const hundredths = Math.max(0, Math.round(seconds * 100));
  const h = Math.floor(hundredths / 360000), m = Math.floor(hundredths / 6000) % 60;
  const s = (hundredths % 6000) / 100;
  return `PT${h ? h + 'H' : ''}${m ? m + 'M' : ''}${s}S`;
}

// One vocabulary per standard: the data model's names and values.
const MODELS = {
  '1.2': {
    call: {init: 'LMSInitialize', get: 'LMSGetValue', set: 'LMSSetValue', commit: 'LMSCommit',
           finish: 'LMSFinish', error: 'LMSGetLastError'},
    learner: 'cmi.core.student_name', entry: 'cmi.core.entry', response: 'student_response', suspend: 'cmi.suspend_data', exit: 'cmi.core.exit',
    sessionTime: 'cmi.core.session_time', score: 'cmi.core.score', time: timespan12,
    wrong: 'wrong', stamp: r => r.time,
    // 1.2 has one status for both: passed or failed once graded.
    statuses: (prefix, grade) =>
        [[prefix + '.status', grade === null ? 'incomplete' : grade >= PASSING ? 'passed' : 'failed']],
    completion: 'cmi.core.lesson_status',
    exitValue: done => (done ? '' : 'suspend'),
  },
  '2004': {
    call: {init: 'Initialize', get: 'GetValue', set: 'SetValue', commit: 'Commit',
           finish: 'Terminate', error: 'GetLastError'},
    learner: 'cmi.learner_name', entry: 'cmi.entry', response: 'learner_response', suspend: 'cmi.suspend_data', exit: 'cmi.exit',
    sessionTime: 'cmi.session_time', score: 'cmi.score', time: duration2004,
    wrong: 'incorrect', stamp: r => `${r.date}T${r.time}`,
    statuses(prefix, grade, done) {
      const success = grade === null ? 'unknown' : grade >= PASSING ? 'passed' : 'failed';
      return [[prefix + '.completion_status', done ? 'completed' : 'incomplete'],
              [prefix + '.success_status', success]];
    },
    completion: 'cmi.completion_status',
    exitValue: done => (done ? 'normal' : 'suspend'),
  },
};

// The objective of a result or an answer: part3, part2-stage1, part5-set2.
const STAGE_NAME = {part2: 'stage', part5: 'set', part6: 'set'};
const objectiveOf = e => (STAGE_NAME[e.part] ? `${e.part}-${STAGE_NAME[e.part]}${e.stage}` : e.part);
const isFinal = e => finalStage(e.part) === e.stage;

// Within what a 2004 platform must keep: one interaction per answer of a
// stage's latest try (a stage played again writes over its earlier try),
// none past the 250th.
const MAX_INTERACTIONS = 250;
// Answers between commits, so that few wait for the page's unload.
const BATCH = 5;
const DONE_12 = ['completed', 'passed', 'failed'];

// parts: the exercises of the item (one, or all six for the whole program);
// wanted: the package's standard, if it says. Gives {platform, trouble}:
// no platform, or one that threw or refused while connecting (trouble says
// what), leaves the results to the browser.
function connect(win, parts, wanted) {
  let found = null;
  try {
    found = findApi(win, wanted);
  } catch (e) {
    found = null;
  }
  if (!found) return {platform: null, trouble: ''};
  const {api, version} = found;
  const model = MODELS[version];
  const started = Date.now();
  const problems = [];
  const written = new Map();  // what the platform took, not written again
  let open = false, threw = false;
  let spent = 0, mark = 0;  // ms inside the platform's calls; at the last answer

  // Every call guarded: a throw counts as a refusal. The last error is
  // asked only of a call that says it failed.
  function call(what, ...args) {
    const name = model.call[what];
    const before = performance.now();
    try {
      const result = String(api[name](...args) ?? '');
      if (result === 'false') {
        let code = '?';
        try {
          code = String(api[model.call.error]());
        } catch (e) {
          threw = true;
        }
        problems.push(`${name}(${args.join(', ')}): ${code}`);
      }
      return result;
    } catch (e) {
      threw = true;
      problems.push(`${name}(${args.join(', ')}): ${(e && e.message) || e}`);
      return 'false';
    } finally {
      spent += performance.now() - before;
    }
  }
  const get = name => {
    const value = call('get', name);
    return value === 'false' ? '' : value;
  };
  const set = (name, value) => {
    value = String(value);
    if (written.get(name) === value) return true;
    const ok = call('set', name, value) === 'true';
    if (ok) written.set(name, value);
    return ok;
  };
  const commit = () => call('commit', '') === 'true';
  const refused = () => ({platform: null, trouble: problems[0] || 'нет ответа'});

  if (call('init', '') !== 'true') return refused();
  open = true;

  // What earlier sessions of this attempt graded, kept in suspend_data
  // ({part: [best, latest, done]}, the interactions' places under "i"),
  // read whatever the entry says: a platform may start a session of the
  // same attempt as "" or ab-initio with the data kept.
  /** @type {Record<string, any>} */
  let graded = {};
  try {
    const kept = JSON.parse(get(model.suspend) || '{}');
    if (kept && typeof kept === 'object' && !Array.isArray(kept)) graded = kept;
  } catch (e) {
    graded = {};
  }
  // slots: objective -> the interaction of each answer of its stage.
  const slots = graded.i && typeof graded.i === 'object' ? graded.i : {};
  graded.i = slots;
  const objectives = new Map();
  const count = Number(get('cmi.objectives._count')) || 0;
  for (let n = 0; n < count; ++n) objectives.set(get(`cmi.objectives.${n}.id`), n);
  let interactions = Number(get('cmi.interactions._count')) || 0;
  // What the platform holds already is never lowered within the attempt.
  const heldStatus = get(model.completion);
  const heldDone = version === '1.2' ? DONE_12.includes(heldStatus) : heldStatus === 'completed';
  const heldScore = Number(get(model.score + '.raw') || NaN);

  if (version === '1.2' && ['not attempted', ''].includes(heldStatus))
    set('cmi.core.lesson_status', 'incomplete');
  if (version === '2004' && ['unknown', 'not attempted', ''].includes(heldStatus))
    set('cmi.completion_status', 'incomplete');
  set(model.exit, model.exitValue(false));
  if (threw) {
    call('finish', '');
    return refused();
  }

  function setScore(prefix, grade) {
    return [set(prefix + '.min', MIN), set(prefix + '.max', MAX), set(prefix + '.raw', grade),
            version !== '2004' || set(prefix + '.scaled', ((grade - MIN) / (MAX - MIN)).toFixed(2))]
        .every(Boolean);
  }

  // A new objective starts ungraded, so that answers never point at a
  // missing one.
  function objectiveIndex(id) {
    if (!objectives.has(id)) {
      const n = objectives.size;
      objectives.set(id, n);
      set(`cmi.objectives.${n}.id`, id);
      for (const [name, value] of model.statuses(`cmi.objectives.${n}`, null, false)) set(name, value);
    }
    return objectives.get(id);
  }

  // The item's own score and status from what was graded.
  function reportItem() {
    const played = parts.filter(p => graded[p]);
    const done = heldDone || parts.every(p => graded[p] && graded[p][2]);
    let ok = true;
    if (played.length) {
      let score = parts.length === 1 ? graded[parts[0]][1]
          : played.reduce((sum, p) => sum + graded[p][0], 0) / played.length;
      score = Math.round(Math.max(score, heldScore || 0) * 100) / 100;
      ok = setScore(model.score, score);
      if (version === '2004' && done) ok = set('cmi.success_status', score >= PASSING ? 'passed' : 'failed') && ok;
    }
    if (!(version === '1.2' && heldDone && heldStatus !== 'completed'))
      ok = set(model.completion, done ? 'completed' : 'incomplete') && ok;
    return [set(model.suspend, JSON.stringify(graded)), set(model.exit, model.exitValue(done)),
            set(model.sessionTime, model.time((Date.now() - started) / 1000))].every(Boolean) && ok;
  }

  // Each of these says whether the platform took it all.
  const platform = {
    version,
    problems,
    learner: get(model.learner),
    result(r) {
      if (!open) return false;
      const grade = typeof r.grade === 'number' ? r.grade : null;
      const id = objectiveOf(r);
      const n = objectiveIndex(id);
      let ok = true;
      // An exercise left unfinished leaves a graded objective as it was.
      if (grade !== null) {
        ok = setScore(`cmi.objectives.${n}.score`, grade);
        for (const [name, value] of model.statuses(`cmi.objectives.${n}`, grade, true))
          ok = set(name, value) && ok;
        const [best, , done] = graded[r.part] || [0, 0, false];
        graded[r.part] = [Math.max(best, grade), grade, done || isFinal(r)];
      }
      ok = reportItem() && ok;
      ok = commit() && ok;
      mark = spent;
      return ok;
    },
    answer(a) {
      if (!open) return false;
      const id = objectiveOf(a);
      // The latest try of each question (a.question from the page; else
      // the answer's number in its stage).
      const question = a.question || a.n, kept = (slots[id] ||= []);
      // The program's latency holds the time the page spent in the
      // platform's calls since the answer before: not the pupil's.
      const latency = Math.max(0, (Number(a.latency) || 0) - (spent - mark) / 1000);
      mark = spent;
      objectiveIndex(id);
      if (kept[question - 1] === undefined) {
        if (interactions >= MAX_INTERACTIONS) return true;
        kept[question - 1] = interactions++;
      }
      const prefix = `cmi.interactions.${kept[question - 1]}`;
      const type = TYPE[a.part] || 'fill-in';
      const typed = response(type, String(a.typed ?? ''), version);
      const ok = [set(prefix + '.id', `${id}-${question}`), set(prefix + '.type', type),
                  set(prefix + '.objectives.0.id', id),
                  set(version === '1.2' ? prefix + '.time' : prefix + '.timestamp', model.stamp(a)),
                  set(prefix + '.result', a.right ? 'correct' : model.wrong),
                  set(prefix + '.latency', model.time(latency)),
                  !typed || set(`${prefix}.${model.response}`, typed)].every(Boolean);
      if (a.n % BATCH) return ok;
      return [set(model.suspend, JSON.stringify(graded)), commit()].every(Boolean) && ok;
    },
    finish() {
      if (!open) return false;
      const ok = [reportItem(), commit()].every(Boolean);
      open = false;
      return call('finish', '') === 'true' && ok;
    },
  };
  return {platform, trouble: ''};
}

export {connect, timespan12, duration2004, response};
