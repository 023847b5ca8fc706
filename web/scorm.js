// The learning platform around the page, when there is one: its SCORM 1.2
// (API) or 2004 (API_1484_11) runtime, found as both standards say, and what
// the page reports to it: the learner's name, a score and status per
// exercise (an objective), every judged answer (an interaction), the item's
// own score and status, the session's time.
'use strict';
globalThis.AlgoScorm = (() => {
  const PARTS = globalThis.AlgoExercises.map(e => e.id);
  // The grade that shows on the screen after an exercise's last stage or set.
  const FINAL_STAGE = Object.fromEntries(globalThis.AlgoExercises.map(e => [e.id, e.stages]));
  const PASSING = 3, MIN = 1, MAX = 5;
  // What the pupil does in each exercise, in the standards' interaction types.
  const TYPE = {part1: 'sequencing', part2: 'numeric', part3: 'choice', part4: 'choice',
                part5: 'sequencing', part6: 'fill-in'};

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
  function findApi(win) {
    for (const [name, version] of [['API_1484_11', '2004'], ['API', '1.2']]) {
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
      learner: 'cmi.core.student_name', entry: 'cmi.core.entry', suspend: 'cmi.suspend_data', exit: 'cmi.core.exit',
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
      learner: 'cmi.learner_name', entry: 'cmi.entry', suspend: 'cmi.suspend_data', exit: 'cmi.exit',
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
  const isFinal = e => (FINAL_STAGE[e.part] || 1) === e.stage;

  // parts: the exercises of the item (one, or all six for the whole program).
  function connect(win, parts) {
    const found = findApi(win);
    if (!found) return null;
    const {api, version} = found;
    const model = MODELS[version];
    const started = Date.now();
    const problems = [];
    let open = false;

    function call(what, ...args) {
      const result = api[model.call[what]](...args);
      const code = String(api[model.call.error]());
      if (code !== '0') problems.push(`${model.call[what]}(${args.join(', ')}): ${code}`);
      return result;
    }
    const get = name => String(call('get', name) ?? '');
    const set = (name, value) => call('set', name, String(value));

    if (String(call('init', '')) !== 'true') return null;
    open = true;

    // What earlier sessions of this attempt graded, kept in suspend_data:
    // {part: [best, latest, done]}.
    // Only a resumed attempt has any: reading it unset would be an error in 2004.
    let graded = {};
    try {
      const kept = JSON.parse(get(model.entry) === 'resume' ? get(model.suspend) || '{}' : '{}');
      if (kept && typeof kept === 'object') graded = kept;
    } catch (e) {
      graded = {};
    }
    const objectives = new Map();
    const count = Number(get('cmi.objectives._count')) || 0;
    for (let n = 0; n < count; ++n) objectives.set(get(`cmi.objectives.${n}.id`), n);
    let interactions = Number(get('cmi.interactions._count')) || 0;

    if (version === '1.2' && get('cmi.core.lesson_status') === 'not attempted')
      set('cmi.core.lesson_status', 'incomplete');
    if (version === '2004' && get('cmi.completion_status') === 'unknown')
      set('cmi.completion_status', 'incomplete');
    set(model.exit, model.exitValue(false));

    function setScore(prefix, grade) {
      set(prefix + '.min', MIN);
      set(prefix + '.max', MAX);
      set(prefix + '.raw', grade);
      if (version === '2004') set(prefix + '.scaled', ((grade - MIN) / (MAX - MIN)).toFixed(2));
    }

    function objectiveIndex(id) {
      if (!objectives.has(id)) {
        const n = objectives.size;
        set(`cmi.objectives.${n}.id`, id);
        objectives.set(id, n);
      }
      return objectives.get(id);
    }

    // The item's own score and status from what was graded.
    function reportItem() {
      const played = parts.filter(p => graded[p]);
      const done = parts.every(p => graded[p] && graded[p][2]);
      if (played.length) {
        const score = parts.length === 1 ? graded[parts[0]][1]
            : played.reduce((sum, p) => sum + graded[p][0], 0) / played.length;
        setScore(model.score, Math.round(score * 100) / 100);
        if (version === '2004' && done)
          set('cmi.success_status', score >= PASSING ? 'passed' : 'failed');
      }
      set(model.completion, done ? 'completed' : 'incomplete');
      set(model.suspend, JSON.stringify(graded));
      set(model.exit, model.exitValue(done));
      set(model.sessionTime, model.time((Date.now() - started) / 1000));
    }

    return {
      version,
      problems,
      learner: get(model.learner),
      result(r) {
        if (!open) return;
        const grade = typeof r.grade === 'number' ? r.grade : null;
        const id = objectiveOf(r);
        const fresh = !objectives.has(id);
        const n = objectiveIndex(id);
        // An exercise left unfinished leaves a graded objective as it was.
        if (grade !== null || fresh) {
          if (grade !== null) setScore(`cmi.objectives.${n}.score`, grade);
          for (const [name, value] of model.statuses(`cmi.objectives.${n}`, grade, grade !== null))
            set(name, value);
        }
        const part = r.part;
        if (grade !== null) {
          const [best, , done] = graded[part] || [0, 0, false];
          graded[part] = [Math.max(best, grade), grade, done || isFinal(r)];
        }
        reportItem();
        call('commit', '');
      },
      answer(a) {
        if (!open) return;
        const n = interactions++;
        const prefix = `cmi.interactions.${n}`;
        const id = objectiveOf(a);
        set(prefix + '.id', `${id}-${n + 1}`);
        set(prefix + '.type', TYPE[a.part] || 'performance');
        set(prefix + '.objectives.0.id', id);
        set(version === '1.2' ? prefix + '.time' : prefix + '.timestamp', model.stamp(a));
        set(prefix + '.result', a.right ? 'correct' : model.wrong);
        set(prefix + '.latency', model.time(Number(a.latency) || 0));
      },
      finish() {
        if (!open) return;
        reportItem();
        call('commit', '');
        open = false;
        call('finish', '');
      },
    };
  }

  return {connect, PARTS, timespan12, duration2004};
})();
