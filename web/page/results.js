// Where the page's results go: to the learning platform when the page runs
// inside one (scorm.js, which only the SCORM packages' page loads, as
// platform.js), else into the browser's local storage, shown by
// the «Результаты» button as a table to download in the journal's format.
// The program hands each result, judged answer and hint to algoReport.
// @ts-check
import {EXERCISES} from 'algo-exercises';

import * as journal from '../journal.js';

const KEY = 'algo.results';
const KEEP = 5000;  // rows; the oldest go first
const params = new URLSearchParams(location.search);
const part = EXERCISES.some(e => String(e.n) === params.get('part')) ? 'part' + params.get('part') : null;
// A visit of the site fetches none of the platform's side.
const scorm = globalThis.AlgoScorm;
let connected = {platform: null, trouble: ''};
try {
  if (scorm) connected = scorm.connect(window, part ? [part] : scorm.PARTS, document.body.dataset.scorm);
} catch (e) {
  connected = {platform: null, trouble: String((e && e.message) || e)};
}
const platform = connected.platform;
const pupil = (platform && platform.learner) || params.get('pupil') || '';
if (platform) document.body.dataset.platform = 'scorm' + platform.version;
// A line under the screen, once each; after the loader has emptied the
// lines for the run.
const said = new Set();
function say(text) {
  if (said.has(text)) return;
  said.add(text);
  setTimeout(() => {
    const messages = document.getElementById('messages');
    messages.hidden = false;
    messages.textContent += text + '\n';
  });
}
// A platform that refused or threw: what it did not take stays here.
let refused = false;
const sent = [];  // the rows given to the platform, kept here if it fails
function refuse() {
  if (refused) return;
  refused = true;
  for (const row of sent.splice(0)) keep(row);
  document.getElementById('results-open').hidden = false;
  say('Система обучения не приняла результаты: они сохранены в этом браузере (кнопка «Результаты»).');
}
if (connected.trouble) say('Система обучения не ответила, результаты сохраняются в этом браузере: ' + connected.trouble);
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

// The store: rows of the journal; one that is not a list of rows is damaged.
let damaged = false;
const unsaved = [];  // rows the browser refused to keep (its storage full)
function kept() {
  let rows;
  try {
    rows = JSON.parse(localStorage.getItem(KEY) || '[]');
  } catch (e) {
    rows = null;
  }
  const list = Array.isArray(rows) ? rows : [];
  const good = list.filter(r => r && typeof r === 'object' && !Array.isArray(r));
  damaged = !Array.isArray(rows) || good.length !== list.length;
  return good.concat(unsaved);
}
function keep(row) {
  const rows = kept().slice(0, -unsaved.length || undefined);
  rows.push(row);
  try {
    localStorage.setItem(KEY, JSON.stringify(rows.slice(-KEEP)));
  } catch (e) {
    // Full (or no storage): the row stays in the page; download it now.
    unsaved.push(row);
    say('Результат не сохранён в браузере (' + e.name + '): скачайте таблицу сейчас.');
    // Beside «Результаты», not a dialog that would take the program's keys.
    if (!document.getElementById('results-save')) {
      const save = document.createElement('button');
      save.id = 'results-save';
      save.type = 'button';
      save.textContent = 'Скачать таблицу';
      save.addEventListener('click', download);
      button.after(save);
    }
  }
}

// The stage in play, from the program's events: when the page is left
// inside it, the platform gets its result as the program gives one at its
// end (for a stage with answers or hints, or the exercise's first). The
// browser's own table keeps only what the program reported.
let stage = null;
const given = new Set();  // exercises with a result since they were opened
function follow(e) {
  if (e.ev === 'result') given.add(e.part);
  if (e.ev === 'left') given.delete(e.part);
  if (e.ev === 'result' || e.ev === 'left') stage = null;
  if (!['stage', 'question', 'answer', 'hint'].includes(e.ev)) return;
  if (e.ev === 'stage' || !stage || stage.part !== e.part || stage.stage !== e.stage)
    stage = {part: e.part, stage: e.stage, right: 0, wrong: 0, hints: 0, question: 0, at: Date.now()};
  if (e.ev === 'question') stage.question = e.n;
  if (e.ev === 'hint') ++stage.hints;
  if (e.ev === 'answer') {
    ++stage[e.right ? 'right' : 'wrong'];
    [stage.date, stage.time] = [e.date, e.time];
  }
}
function leftStage() {
  const s = stage, now = new Date();
  const two = n => String(n).padStart(2, '0');
  const exercise = EXERCISES.find(x => x.id === s.part);
  return {
    ev: 'result', part: s.part, caption: exercise ? exercise.caption : s.part, stage: s.stage,
    status: 'interrupted', errors: s.wrong, grade: null, right: s.right, wrong: s.wrong,
    hints: s.hints, seconds: Math.round((Date.now() - s.at) / 1000),
    date: s.date || `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`,
    time: s.time || `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}`,
  };
}

function handle(e) {
  follow(e);
  const row = e.ev === 'result' &&
      journal.rowOf({...e, pupil: e.pupil || pupil, computer: e.computer || 'браузер'});
  if (platform && !refused) {
    if (row) sent.push(row);
    const taken = e.ev === 'result' ? platform.result(e)
        : e.ev === 'answer' ? platform.answer({...e, question: stage && stage.question}) : true;
    if (taken) return;
    refuse();
  } else if (row) {
    keep(row);
  }
  if (dialog.open) fill();
}
globalThis.algoReport = text => {
  let e;
  try {
    e = JSON.parse(text);
  } catch (error) {
    return;
  }
  handle(e);
  if (!inClass) return;
  if (globalThis.AlgoClass) globalThis.AlgoClass.report(text);
  else forClass.push(text);
};

// --- the table of kept results ---------------------------------------------
const dialog = /** @type {HTMLDialogElement} */ (document.getElementById('results'));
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
  const empty = /** @type {HTMLElement} */ (dialog.querySelector('.empty'));
  empty.hidden = rows.length > 0 && !damaged;
  empty.textContent = damaged ? 'Сохранённые результаты повреждены: их можно только очистить.'
                              : 'Результатов пока нет.';
  const needRows = /** @type {NodeListOf<HTMLButtonElement>} */ (dialog.querySelectorAll('.needs-rows'));
  for (const b of needRows) b.disabled = rows.length === 0 && !damaged;
}
function download() {
  const blob = new Blob([journal.format(kept())], {type: 'text/csv;charset=utf-8'});
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'algo-results.csv';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}
button.hidden = !!platform;
button.addEventListener('click', () => {
  fill();
  dialog.showModal();
});
dialog.querySelector('.download').addEventListener('click', download);
dialog.querySelector('.clear').addEventListener('click', () => {
  if (!confirm('Удалить все сохранённые результаты из этого браузера?')) return;
  localStorage.removeItem(KEY);
  unsaved.length = 0;
  fill();
});
dialog.querySelector('.close').addEventListener('click', () => dialog.close());
dialog.addEventListener('close', () => document.getElementById('screen').focus());

// With a platform the attempt ends with the program or the page; a page
// left inside a stage gives the platform its result first.
let over = false;
function finish() {
  if (platform && stage && (stage.right + stage.wrong + stage.hints > 0 || !given.has(stage.part)))
    handle(leftStage());
  stage = null;
  if (!platform || over) return;
  over = true;
  if (!platform.finish()) refuse();
}
addEventListener('pagehide', finish);

const results = {
  platform,
  arguments() {
    stage = null;  // a new run
    const args = [];
    if (part) args.push('--part', part.slice(4));
    if (pupil) args.push('--pupil', pupil);
    return args;
  },
  ended() {
    stage = null;
    if (!platform) return;
    finish();
    // A finished attempt takes no more results: no fresh start here.
    document.getElementById('restart').hidden = true;
    document.querySelector('#end p').textContent = refused
        ? 'Программа завершена, результаты не переданы: они в «Результатах»'
        : 'Программа завершена, результаты переданы';
  },
};
export {results};
