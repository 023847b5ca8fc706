// The class table of the results page and of the teacher's live page: rows
// of the journal (journal.parse) grouped by pupil and exercise, each
// cell how far the pupil got, the tries of a cell in a dialog, filters by
// day and exercise, rows merged by hand, and the chart. Names are text only.
// @ts-check
import {EXERCISES as TABLE} from 'algo-exercises';

import * as journal from './journal.js';
import {foldName, sortName, wordsOf} from './pupil_names.js';

const EXERCISES = TABLE.map(e => e.n);
// Stages (Часть 2) or sets (Части 5, 6) of an exercise; the grade of the
// last one is the exercise's.
const STAGES = Object.fromEntries(TABLE.map(e => [e.n, e.stages]));
const STAGE_WORD = Object.fromEntries(TABLE.filter(e => e.stageWord).map(e => [e.n, e.stageWord]));
const COLOURS = {5: '#2e9e44', 4: '#8cc63f', 3: '#f2c230', 2: '#f08a24', 1: '#d9342b'};
const MERGES = 'algo.results.merges';
const collator = new Intl.Collator('ru', {sensitivity: 'base', numeric: true});

/**
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag @param {Record<string, string | number>} [attributes] @param {string} [text]
 */
const element = (tag, attributes = {}, text = '') => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
  if (text !== '') e.textContent = text;
  return e;
};
const minutes = seconds => {
  const s = Math.round(seconds);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
};
const dayText = date => date.split('-').reverse().join('.');
const exerciseOf = row => {
  const m = /(\d)\s*$/.exec(row.exercise) || /part(\d)/.exec(row.exercise);
  return m && STAGES[m[1]] ? Number(m[1]) : null;
};
const stamp = row => row.date + ' ' + row.time;
const rowKey = row => [row.date, row.time, row.pupil, row.computer, row.exercise, row.stage,
                       row.errors, row.grade, row.seconds].join('\u0001');
// Every row once, in time order: a pupil's download and the room's journal
// may hold the same lines.
function unique(lists) {
  const seen = new Map();
  for (const list of lists)
    for (const row of list) if (!seen.has(rowKey(row))) seen.set(rowKey(row), row);
  const all = [...seen.values()];
  const stamps = new Map(all.map(r => [r, stamp(r)]));
  return all.sort((a, b) => (stamps.get(a) < stamps.get(b) ? -1 : stamps.get(a) > stamps.get(b) ? 1 : 0));
}

// The tries of one exercise from its rows in time order: a try goes on
// while each stage comes after the one before and ends with its last
// stage or an interruption.
function triesOf(n, rows) {
  const tries = [];
  let open = null;
  for (const row of rows) {
    const stage = Number(row.stage) || 1;
    if (!open || stage <= open.stage) {
      open = {rows: [], stage: 0, reached: 0, grade: null, errors: 0, hints: 0, seconds: 0};
      tries.push(open);
    }
    open.rows.push(row);
    open.stage = stage;
    open.errors += row.errors;
    open.hints += row.hints;
    open.seconds += row.seconds;
    if (row.grade !== null) open.reached = Math.max(open.reached, stage);
    if (row.grade !== null && stage >= STAGES[n]) open.grade = row.grade;
    if (stage >= STAGES[n] || row.grade === null && row.status !== journal.STATUS.skipped)
      open = null;
  }
  return tries;
}

// A cell: the best grade of a finished try, the latest one, or how far the
// furthest unfinished try got.
function cellOf(n, rows) {
  const tries = triesOf(n, rows);
  const finished = tries.filter(t => t.grade !== null);
  const latest = finished.at(-1);
  return {
    n, tries, best: finished.length ? Math.max(...finished.map(t => t.grade)) : null,
    latest: latest ? latest.grade : null, errors: latest ? latest.errors : 0,
    reached: Math.max(0, ...tries.map(t => t.reached)),
    seconds: tries.reduce((s, t) => s + t.seconds, 0),
  };
}
const progressOf = c => c.best !== null ? `оценка ${c.best}`
    : c.reached && STAGES[c.n] > 1 ? `${STAGE_WORD[c.n]} ${c.reached} из ${STAGES[c.n]}` : 'не закончено';

function readMerges() {
  try {
    const kept = JSON.parse(localStorage.getItem(MERGES) || '[]');
    return Array.isArray(kept) ? kept.filter(m => Array.isArray(m) && m.length === 2) : [];
  } catch {
    return [];
  }
}

// The filters, the legend, the table, the merges, the chart and the tries'
// dialog, the same on both pages.
const PARTS = `
<p class="filters controls">
<label>День: <select id="filter-day"></select></label>
<label>Упражнение: <select id="filter-part"></select></label>
<button id="join" type="button" disabled>Объединить отмеченных учеников</button>
</p>
<ul id="merges" class="controls"></ul>
<p id="legend" hidden>Оценка и цвет — только за законченное упражнение: лучшая из законченных попыток;
посл. — оценка последней законченной попытки, ош. — её ошибки; 2× — число попыток; время всех
попыток (мин:сек). «этап 1 из 2», «серия 2 из 3» — сколько пройдено, если упражнение не закончено;
«не закончено» — не пройден ни один этап.<span class="controls"> Нажмите на клетку, чтобы увидеть
попытки ученика, на заголовок столбца — чтобы упорядочить; отметьте двух учеников, чтобы объединить
их строки (одного ученика, записанного по-разному).</span></p>
<table id="class" hidden></table>
<section id="chart-box" hidden>
<h2>Лучшие оценки по упражнениям</h2>
<div id="chart"></div>
</section>
<dialog id="tries">
<h2></h2>
<div class="tries-table"></div>
<form method="dialog"><button class="close">Закрыть</button></form>
</dialog>`;

// The class view in the element #class-view of the page; drawn(shown)
// after each drawing, with the rows and pupils shown.
/** @param {(shown: {rows: number, pupils: number}) => void} [drawn] */
function view(drawn = () => {}) {
  // The view's own elements, of several kinds (selects, buttons, a dialog).
  /** @type {(id: string) => any} */
  const $ = id => document.getElementById(id);
  $('class-view').innerHTML = PARTS;
  let rows = [], roster = new Set(), presence = new Map(), merges = readMerges();
  /** @type {{key: string | number, down: boolean}} */
  let sort = {key: 'pupil', down: false};
  let pupils = new Map();

  // pupil key -> {name, sortName, rows, cells}; merged keys lead to one.
  function group(list) {
    const into = new Map(merges);
    const root = key => {
      for (let k = key, seen = 0; seen < 64; ++seen) {
        if (!into.has(k)) return k;
        k = into.get(k);
      }
      return key;
    };
    const out = new Map();
    for (const row of list) {
      const key = root(foldName(row.pupil));
      let p = out.get(key);
      if (!p) out.set(key, p = {key, forms: new Map(), rows: [], byPart: {}});
      p.forms.set(row.pupil, (p.forms.get(row.pupil) || 0) + 1);
      p.rows.push(row);
      const n = exerciseOf(row);
      if (n) (p.byPart[n] ||= []).push(row);
    }
    for (const p of out.values()) {
      // As most often written; the first written of equals.
      let most = 0;
      for (const [form, count] of p.forms) if (count > most) [p.name, most] = [form, count];
      p.name = p.name.trim().replace(/\s+/g, ' ');
      p.sortName = sortName(p.name, roster);
      p.cells = {};
      for (const [n, r] of Object.entries(p.byPart)) p.cells[n] = cellOf(Number(n), r);
    }
    return out;
  }

  const filtered = () => {
    const day = $('filter-day').value;
    return day ? rows.filter(r => r.date === day) : rows;
  };
  const parts = () => $('filter-part').value ? [Number($('filter-part').value)] : EXERCISES;

  function sortValue(p) {
    const c = p.cells[sort.key];
    if (!c) return -1;
    return c.best !== null ? c.best * 10 + c.latest : c.reached / STAGES[c.n];
  }

  function fillFilters() {
    const days = [...new Set(rows.map(r => r.date))].sort().reverse();
    const select = $('filter-day'), chosen = select.value;
    const counts = new Map();
    for (const r of rows) counts.set(r.date, (counts.get(r.date) || 0) + 1);
    select.replaceChildren(element('option', {value: ''}, 'Все дни'),
                           ...days.map(d => element('option', {value: d}, `${dayText(d)} (${counts.get(d)})`)));
    select.value = days.includes(chosen) ? chosen : '';
  }

  function drawTable(shown) {
    const table = $('class');
    const head = element('thead');
    const tr = head.insertRow();
    for (const [key, title] of [['pupil', 'Ученик'], ...parts().map(n => [n, 'Часть ' + n])]) {
      const th = element('th', {scope: 'col', tabindex: '0', 'data-sort': key}, String(title));
      if (String(sort.key) === String(key)) th.setAttribute('aria-sort', sort.down ? 'descending' : 'ascending');
      tr.appendChild(th);
    }
    const order = [...shown.values()];
    const names = new Map(order.map(p => [p, p.sortName]));
    const values = new Map(order.map(p => [p, sortValue(p)]));
    order.sort((a, b) => {
      const d = sort.key === 'pupil' ? collator.compare(names.get(a), names.get(b))
                                     : values.get(a) - values.get(b);
      return (sort.down ? -d : d) || collator.compare(names.get(a), names.get(b));
    });
    // Rows appended, not inserted: insertRow() counts the rows before it
    // each time, a class of 100 000 drawn in minutes.
    const body = element('tbody');
    for (const p of order) {
      const row = body.appendChild(element('tr'));
      const th = element('th', {scope: 'row'});
      const box = element('input', {type: 'checkbox', class: 'pick-row', 'aria-label': 'Отметить для объединения'});
      box.dataset.key = p.key;
      th.append(box, element('span', {class: 'name'}, p.name));
      if (p.forms.size > 1) th.title = 'Записано как: ' + [...p.forms.keys()].join('; ');
      const here = presence.get(p.key) ||
          (p.forms.size > 1 ? [...p.forms.keys()].map(f => presence.get(foldName(f))).find(Boolean) : null);
      if (here) th.appendChild(element('span', {class: 'here'}, here.part ? ' ● ' + here.part : ' ● в меню'));
      row.appendChild(th);
      for (const n of parts()) {
        const td = row.appendChild(element('td'));
        const c = p.cells[n];
        if (!c) continue;
        td.dataset.key = p.key;
        td.dataset.part = String(n);
        td.tabIndex = 0;
        if (c.best === null) {
          td.appendChild(element('span', {class: 'progress'}, progressOf(c)));
          td.appendChild(element('span', {class: 'detail'}, ` · ${c.tries.length}× · ${minutes(c.seconds)}`));
          continue;
        }
        td.dataset.grade = c.best;
        td.appendChild(element('b', {}, String(c.best)));
        td.appendChild(element('span', {class: 'detail'},
                               ` посл. ${c.latest} · ош. ${c.errors} · ${c.tries.length}× · ${minutes(c.seconds)}`));
      }
    }
    table.replaceChildren(head, body);
    table.dataset.size = shown.size <= 12 ? 'small' : shown.size <= 20 ? 'medium' : 'large';
  }

  // Bars of how many pupils have each best grade, per exercise.
  function drawChart(shown) {
    const NS = 'http://www.w3.org/2000/svg';
    const svgElement = (tag, attributes, text) => {
      const e = document.createElementNS(NS, tag);
      for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
      if (text !== undefined) e.textContent = text;
      return e;
    };
    const list = parts();
    const counts = list.map(n => {
      const c = {5: 0, 4: 0, 3: 0, 2: 0, 1: 0};
      for (const p of shown.values()) if (p.cells[n] && p.cells[n].best) ++c[p.cells[n].best];
      return c;
    });
    const most = Math.max(1, ...counts.flatMap(c => Object.values(c)));
    const W = 900, H = 180, top = 14, bottom = 34, left = 28, group = (W - left) / 6, bar = 20;
    const svg = svgElement('svg', {viewBox: `0 0 ${W} ${H}`, role: 'img',
                                   'aria-label': 'Число учеников с каждой лучшей оценкой по упражнениям'});
    const y = v => top + (H - top - bottom) * (1 - v / most);
    for (let v = 0; v <= most; v += Math.max(1, Math.ceil(most / 5))) {
      svg.appendChild(svgElement('line', {x1: left, x2: W, y1: y(v), y2: y(v), class: 'grid'}));
      svg.appendChild(svgElement('text', {x: left - 4, y: y(v) + 4, 'text-anchor': 'end'}, String(v)));
    }
    counts.forEach((c, i) => {
      const x0 = left + i * group + (group - 5 * bar) / 2;
      [5, 4, 3, 2, 1].forEach((grade, k) => {
        const x = x0 + k * bar;
        const rect = svgElement('rect', {x: x + 1, y: y(c[grade]), width: bar - 2,
                                         height: y(0) - y(c[grade]), fill: COLOURS[grade]});
        rect.appendChild(svgElement('title', {}, `Часть ${list[i]}: оценка ${grade} — ${c[grade]}`));
        svg.appendChild(rect);
        if (c[grade]) svg.appendChild(svgElement('text', {x: x + bar / 2, y: y(c[grade]) - 2,
                                                          'text-anchor': 'middle'}, String(c[grade])));
        svg.appendChild(svgElement('text', {x: x + bar / 2, y: H - bottom + 12, 'text-anchor': 'middle',
                                            class: 'grade'}, String(grade)));
      });
      svg.appendChild(svgElement('text', {x: x0 + 2.5 * bar, y: H - 6, 'text-anchor': 'middle',
                                          class: 'part'}, 'Часть ' + list[i]));
    });
    $('chart').replaceChildren(svg);
  }

  function drawMerges() {
    const names = new Map();
    for (const row of rows) names.set(foldName(row.pupil), row.pupil);
    $('merges').replaceChildren(...merges.map(([from, into], i) => {
      const li = element('li', {}, `«${names.get(from) || from}» объединён с «${names.get(into) || into}» `);
      const undo = element('button', {type: 'button', class: 'unmerge'}, 'Разъединить');
      undo.dataset.index = String(i);
      li.appendChild(undo);
      return li;
    }));
    $('join').disabled = true;
  }

  function draw() {
    fillFilters();
    const list = filtered();
    pupils = group(list);
    drawTable(pupils);
    drawChart(pupils);
    drawMerges();
    const days = [...new Set(list.map(r => r.date))].sort();
    $('dates').textContent = days.length === 0 ? '' : days.length === 1 ? `Результаты за ${dayText(days[0])}`
        : `Результаты с ${dayText(days[0])} по ${dayText(days.at(-1))} (дней: ${days.length})`;
    for (const id of ['chart-box', 'legend', 'class']) $(id).hidden = pupils.size === 0;
    drawn({rows: list.length, pupils: pupils.size});
  }

  function keepMerges() {
    try {
      localStorage.setItem(MERGES, JSON.stringify(merges));
    } catch {
      // kept for this visit only
    }
  }

  function showTries(key, n) {
    const p = pupils.get(key), c = p && p.cells[n];
    if (!c) return;
    const dialog = $('tries');
    dialog.querySelector('h2').textContent = `${p.name} — Часть ${n}`;
    const table = element('table');
    const head = table.createTHead().insertRow();
    for (const t of ['Попытка', 'Дата', 'Время', STAGES[n] > 1 ? STAGE_WORD[n][0].toUpperCase() + STAGE_WORD[n].slice(1) : 'Этап',
                     'Ошибки', 'Подсказки', 'Оценка', 'Итог', 'Длилось'])
      head.appendChild(element('th', {scope: 'col'}, t));
    const body = table.createTBody();
    c.tries.forEach((t, i) => {
      for (const row of t.rows) {
        const tr = body.insertRow();
        for (const v of [String(i + 1), dayText(row.date), row.time, `${row.stage || 1} из ${STAGES[n]}`,
                         String(row.errors), String(row.hints), row.grade === null ? '—' : String(row.grade),
                         row.status, minutes(row.seconds)])
          tr.insertCell().textContent = v;
      }
      const end = body.insertRow();
      end.className = 'try-end';
      const cell = end.insertCell();
      cell.colSpan = 9;
      cell.textContent = t.grade !== null ? `Попытка ${i + 1}: закончена, оценка ${t.grade}, ошибок ${t.errors}, ` +
          `подсказок ${t.hints}, ${minutes(t.seconds)}`
          : `Попытка ${i + 1}: не закончена` +
              (t.reached && STAGES[n] > 1 ? ` (${STAGE_WORD[n]} ${t.reached} из ${STAGES[n]})` : '');
    });
    dialog.querySelector('.tries-table').replaceChildren(table);
    dialog.showModal();
  }

  const table = $('class');
  const resort = th => {
    const key = th.dataset.sort === 'pupil' ? 'pupil' : Number(th.dataset.sort);
    sort = {key, down: sort.key === key ? !sort.down : key !== 'pupil'};
    drawTable(pupils);
  };
  table.addEventListener('click', e => {
    const th = /** @type {HTMLElement | null} */ (/** @type {Element} */ (e.target).closest('thead th'));
    if (th) return resort(th);
    const td = /** @type {HTMLElement | null} */ (/** @type {Element} */ (e.target).closest('td[data-key]'));
    if (td) showTries(td.dataset.key, Number(td.dataset.part));
  });
  table.addEventListener('keydown', e => {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    const target = /** @type {Element} */ (e.target);
    const th = /** @type {HTMLElement | null} */ (target.closest('thead th'));
    const td = /** @type {HTMLElement | null} */ (target.closest('td[data-key]'));
    if (th || td) e.preventDefault();
    if (th) resort(th);
    else if (td) showTries(td.dataset.key, Number(td.dataset.part));
  });
  table.addEventListener('change', () => {
    $('join').disabled = table.querySelectorAll('.pick-row:checked').length < 2;
  });
  $('join').addEventListener('click', () => {
    const keys = [...table.querySelectorAll('.pick-row:checked')].map(b => /** @type {HTMLInputElement} */ (b).dataset.key);
    // Into the row with the most results.
    keys.sort((a, b) => pupils.get(b).rows.length - pupils.get(a).rows.length);
    for (const key of keys.slice(1)) merges.push([key, keys[0]]);
    keepMerges();
    draw();
  });
  $('merges').addEventListener('click', e => {
    const button = /** @type {HTMLElement | null} */ (/** @type {Element} */ (e.target).closest('.unmerge'));
    if (!button) return;
    merges.splice(Number(button.dataset.index), 1);
    keepMerges();
    draw();
  });
  for (const id of ['filter-day', 'filter-part']) $(id).addEventListener('change', () => draw());
  $('filter-part').replaceChildren(element('option', {value: ''}, 'Все упражнения'),
                                   ...EXERCISES.map(n => element('option', {value: n}, 'Часть ' + n)));
  const className = $('class-name');
  try {
    className.value = localStorage.getItem('algo.results.class') || '';
  } catch {
    // nothing kept
  }
  className.addEventListener('input', () => {
    try {
      localStorage.setItem('algo.results.class', className.value);
    } catch {
      // kept for this visit only
    }
  });

  return {
    draw,
    // Every row, each once, in time order.
    setRows(list) {
      rows = list;
    },
    setRoster(names) {
      roster = new Set(names.map(n => wordsOf(n).join(' ')));
    },
    // [{pupil, part, computer, last}] of who is connected now.
    setPresence(list) {
      presence = new Map(list.map(p => [foldName(p.pupil), {...p, part: /^part(\d)$/.test(p.part || '')
          ? 'Часть ' + p.part.slice(4) : ''}]));
    },
    // The latest result of a pupil, in words.
    lastResultOf(name) {
      const p = pupils.get(foldName(name));
      const row = p && p.rows.at(-1);
      if (!row) return '';
      const n = exerciseOf(row);
      const stage = n && STAGES[n] > 1 ? `, ${STAGE_WORD[n]} ${row.stage || 1}` : '';
      return `Часть ${n}${stage}: ${row.grade === null ? row.status : 'оценка ' + row.grade}`;
    },
    pupilsShown: () => pupils.size,
  };
}

export {EXERCISES, STAGES, triesOf, unique, view};
