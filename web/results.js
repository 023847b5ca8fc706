// The teacher's results page: journals chosen or dropped are read here, on
// this computer, and shown as a table of pupils and exercises with a chart.
'use strict';
(() => {
  const EXERCISES = globalThis.AlgoExercises.map(e => e.n);
  // The stage or set whose grade ends a try of an exercise.
  const FINAL_STAGE = Object.fromEntries(globalThis.AlgoExercises.map(e => [e.n, e.stages]));
  const COLOURS = {5: '#2e9e44', 4: '#8cc63f', 3: '#f2c230', 2: '#f08a24', 1: '#d9342b'};

  const sources = [];  // {name, rows, bad}
  let sort = {key: 'pupil', down: false};

  const $ = id => document.getElementById(id);
  const element = (tag, attributes = {}, text = '') => {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    if (text !== '') e.textContent = text;
    return e;
  };

  const exerciseOf = row => {
    const m = /(\d)\s*$/.exec(row.exercise) || /part(\d)/.exec(row.exercise);
    return m ? Number(m[1]) : null;
  };
  const stamp = row => row.date + ' ' + row.time;
  const rowKey = row => [row.date, row.time, row.pupil, row.computer, row.exercise, row.stage,
                         row.errors, row.grade, row.seconds].join('\u0001');

  // Every row once: a pupil's download and the room's journal may hold the same lines.
  function allRows() {
    const seen = new Map();
    for (const s of sources)
      for (const row of s.rows) if (!seen.has(rowKey(row))) seen.set(rowKey(row), row);
    return [...seen.values()].sort((a, b) => stamp(a).localeCompare(stamp(b)));
  }

  // pupil -> exercise -> {best, latest, errors, tries, seconds}
  function summarise(rows) {
    const pupils = new Map();
    for (const row of rows) {
      const n = exerciseOf(row);
      if (!n) continue;
      if (!pupils.has(row.pupil)) pupils.set(row.pupil, {});
      const cells = pupils.get(row.pupil);
      const c = cells[n] ||= {best: null, latest: null, errors: 0, tries: 0, seconds: 0};
      c.seconds += row.seconds;
      const ends = row.grade === null || !FINAL_STAGE[n] || Number(row.stage) === FINAL_STAGE[n];
      if (ends) ++c.tries;
      if (row.grade !== null) {
        c.best = Math.max(c.best || 0, row.grade);
        c.latest = row.grade;
        c.errors = row.errors;
      }
    }
    return pupils;
  }

  function minutes(seconds) {
    const s = Math.round(seconds);
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  }

  function sortValue(name, cells) {
    if (sort.key === 'pupil') return name;
    const c = cells[sort.key];
    return c && c.best !== null ? c.best * 10 + c.latest : -1;
  }

  function drawTable(pupils) {
    const table = $('class');
    table.replaceChildren();
    const head = table.createTHead().insertRow();
    const columns = [['pupil', 'Ученик'], ...EXERCISES.map(n => [n, 'Часть ' + n])];
    for (const [key, title] of columns) {
      const th = element('th', {scope: 'col', tabindex: '0'}, title);
      if (sort.key === key) th.setAttribute('aria-sort', sort.down ? 'descending' : 'ascending');
      const resort = () => {
        sort = {key, down: sort.key === key ? !sort.down : key !== 'pupil'};
        draw();
      };
      th.addEventListener('click', resort);
      th.addEventListener('keydown', e => (e.key === 'Enter' || e.key === ' ') && resort());
      head.appendChild(th);
    }
    const order = [...pupils].sort(([a, ca], [b, cb]) => {
      const x = sortValue(a, ca), y = sortValue(b, cb);
      const d = typeof x === 'string' ? x.localeCompare(y, 'ru') : x - y;
      return (sort.down ? -d : d) || a.localeCompare(b, 'ru');
    });
    const body = table.createTBody();
    for (const [name, cells] of order) {
      const tr = body.insertRow();
      tr.appendChild(element('th', {scope: 'row'}, name));
      for (const n of EXERCISES) {
        const td = tr.insertCell();
        const c = cells[n];
        if (!c) continue;
        if (c.best === null) {
          td.appendChild(element('span', {class: 'detail'}, `прервано · ${minutes(c.seconds)}`));
          continue;
        }
        td.dataset.grade = c.best;
        td.title = `лучшая ${c.best}, последняя ${c.latest}, ошибок ${c.errors}, ` +
            `попыток ${c.tries}, время ${minutes(c.seconds)}`;
        td.appendChild(element('b', {}, String(c.best)));
        td.appendChild(element('span', {class: 'detail'},
                               ` посл. ${c.latest} · ош. ${c.errors} · ${c.tries}× · ${minutes(c.seconds)}`));
      }
    }
  }

  // Bars of how many pupils have each best grade, per exercise.
  function drawChart(pupils) {
    const NS = 'http://www.w3.org/2000/svg';
    const svgElement = (tag, attributes, text) => {
      const e = document.createElementNS(NS, tag);
      for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
      if (text !== undefined) e.textContent = text;
      return e;
    };
    const counts = EXERCISES.map(n => {
      const c = {5: 0, 4: 0, 3: 0, 2: 0, 1: 0};
      for (const cells of pupils.values()) if (cells[n] && cells[n].best) ++c[cells[n].best];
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
        rect.appendChild(svgElement('title', {}, `Часть ${i + 1}: оценка ${grade} — ${c[grade]}`));
        svg.appendChild(rect);
        if (c[grade]) svg.appendChild(svgElement('text', {x: x + bar / 2, y: y(c[grade]) - 2,
                                                          'text-anchor': 'middle'}, String(c[grade])));
        svg.appendChild(svgElement('text', {x: x + bar / 2, y: H - bottom + 12, 'text-anchor': 'middle',
                                            class: 'grade'}, String(grade)));
      });
      svg.appendChild(svgElement('text', {x: x0 + 2.5 * bar, y: H - 6, 'text-anchor': 'middle',
                                          class: 'part'}, 'Часть ' + (i + 1)));
    });
    $('chart').replaceChildren(svg);
  }

  function draw() {
    const rows = allRows();
    const pupils = summarise(rows);
    const bad = sources.reduce((n, s) => n + s.bad, 0);
    $('summary').textContent = sources.length === 0 ? 'Журналы ещё не выбраны.'
        : `Журналов: ${sources.length}, результатов: ${rows.length}, учеников: ${pupils.size}` +
            (bad ? `, пропущено испорченных строк: ${bad}` : ', испорченных строк нет') + '.';
    $('sources').replaceChildren(...sources.map(s => element(
        'li', {}, `${s.name}: результатов ${s.rows.length}` + (s.bad ? `, испорченных строк ${s.bad}` : ''))));
    drawTable(pupils);
    drawChart(pupils);
    $('chart-box').hidden = $('legend').hidden = $('class').hidden = pupils.size === 0;
    for (const id of ['print', 'merge', 'forget']) $(id).disabled = sources.length === 0;
  }

  async function add(files) {
    for (const file of files) {
      const {rows, bad} = AlgoJournal.parse(await file.text());
      sources.push({name: file.name, rows, bad});
    }
    draw();
  }

  $('files').addEventListener('change', e => {
    add([...e.target.files]);
    e.target.value = '';
  });
  for (const name of ['dragenter', 'dragover'])
    document.addEventListener(name, e => {
      e.preventDefault();
      document.body.classList.add('dropping');
    });
  document.addEventListener('dragleave', e => {
    if (!e.relatedTarget) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', e => {
    e.preventDefault();
    document.body.classList.remove('dropping');
    add([...e.dataTransfer.files]);
  });
  $('print').addEventListener('click', () => print());
  $('merge').addEventListener('click', () => {
    const blob = new Blob([AlgoJournal.format(allRows())], {type: 'text/csv;charset=utf-8'});
    const link = element('a', {href: URL.createObjectURL(blob), download: 'algo-class.csv'});
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  $('forget').addEventListener('click', () => {
    sources.length = 0;
    draw();
  });
  draw();
})();
