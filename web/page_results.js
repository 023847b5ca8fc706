// Where the page's results go: to the learning platform when the page runs
// inside one (web/scorm.js), else into the browser's local storage, shown by
// the «Результаты» button as a table to download in the journal's format.
// The program hands each result, judged answer and hint to algoReport.
'use strict';
globalThis.AlgoResults = (() => {
  const KEY = 'algo.results';
  const KEEP = 5000;  // rows; the oldest go first
  const params = new URLSearchParams(location.search);
  const part = globalThis.AlgoExercises.some(e => String(e.n) === params.get('part')) ? 'part' + params.get('part') : null;
  const platform = globalThis.AlgoScorm.connect(window, part ? [part] : globalThis.AlgoScorm.PARTS);
  const pupil = (platform && platform.learner) || params.get('pupil') || '';
  if (platform) document.body.dataset.platform = 'scorm' + platform.version;
  // ?class=CODE: served by the class server, every result and answer goes to
  // the teacher too (web/class_client.js, loaded only then); lines before it
  // runs wait here.
  const inClass = !platform && params.has('class');
  const forClass = [];
  if (inClass) {
    const script = document.createElement('script');
    script.src = 'class_client.js';
    script.onload = () => forClass.splice(0).forEach(text => globalThis.AlgoClass.report(text));
    document.head.appendChild(script);
  }

  function kept() {
    try {
      const rows = JSON.parse(localStorage.getItem(KEY) || '[]');
      return Array.isArray(rows) ? rows : [];
    } catch (e) {
      return [];
    }
  }
  function keep(row) {
    const rows = kept();
    rows.push(row);
    try {
      localStorage.setItem(KEY, JSON.stringify(rows.slice(-KEEP)));
    } catch (e) {
      console.warn('Результат не сохранён: ' + e.message);
    }
  }

  globalThis.algoReport = text => {
    let e;
    try {
      e = JSON.parse(text);
    } catch (error) {
      return;
    }
    if (platform) {
      if (e.ev === 'result') platform.result(e);
      else if (e.ev === 'answer') platform.answer(e);
    } else if (e.ev === 'result') {
      keep(AlgoJournal.rowOf({...e, pupil: e.pupil || pupil, computer: e.computer || 'браузер'}));
      if (dialog.open) fill();
    }
    if (!inClass) return;
    if (globalThis.AlgoClass) globalThis.AlgoClass.report(text);
    else forClass.push(text);
  };

  // --- the table of kept results ---------------------------------------------
  const dialog = document.getElementById('results');
  const button = document.getElementById('results-open');
  const COLUMNS = [['date', 'Дата'], ['time', 'Время'], ['pupil', 'Ученик'],
                   ['exercise', 'Упражнение'], ['stage', 'Этап'], ['errors', 'Ошибки'],
                   ['grade', 'Оценка'], ['right', 'Верно'], ['wrong', 'Неверно'],
                   ['hints', 'Подсказки'], ['seconds', 'Секунд']];
  function fill() {
    const rows = kept();
    const table = dialog.querySelector('table');
    table.replaceChildren();
    const head = table.createTHead().insertRow();
    for (const [, title] of COLUMNS) head.appendChild(document.createElement('th')).textContent = title;
    const body = table.createTBody();
    for (const row of rows.slice().reverse()) {
      const tr = body.insertRow();
      for (const [name] of COLUMNS) {
        const value = name === 'grade' && row.grade === '' ? row.status : row[name];
        tr.insertCell().textContent = value ?? '';
      }
      if (row.grade !== '') tr.dataset.grade = row.grade;
    }
    dialog.querySelector('.empty').hidden = rows.length > 0;
    for (const b of dialog.querySelectorAll('.needs-rows')) b.disabled = rows.length === 0;
  }
  function download() {
    const blob = new Blob([AlgoJournal.format(kept())], {type: 'text/csv;charset=utf-8'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'algo-results.csv';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  if (platform) {
    button.hidden = true;
  } else {
    button.addEventListener('click', () => {
      fill();
      dialog.showModal();
    });
    dialog.querySelector('.download').addEventListener('click', download);
    dialog.querySelector('.clear').addEventListener('click', () => {
      if (!confirm('Удалить все сохранённые результаты из этого браузера?')) return;
      localStorage.removeItem(KEY);
      fill();
    });
    dialog.querySelector('.close').addEventListener('click', () => dialog.close());
    dialog.addEventListener('close', () => document.getElementById('screen').focus());
  }

  // With a platform the attempt ends with the program or the page.
  function finish() {
    if (platform) platform.finish();
  }
  addEventListener('pagehide', finish);

  return {
    platform,
    arguments() {
      const args = [];
      if (part) args.push('--part', part.slice(4));
      if (pupil) args.push('--pupil', pupil);
      return args;
    },
    ended() {
      if (!platform) return;
      finish();
      // A finished attempt takes no more results: no fresh start here.
      document.getElementById('restart').hidden = true;
      document.querySelector('#end p').textContent = 'Программа завершена, результаты переданы';
    },
  };
})();
