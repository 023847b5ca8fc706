// Worksheets: each chosen question's screen, drawn by the program itself
// (run headless here, its shots taken in memory), enlarged for print with a
// line for the pupil's answer, two to an A4 page, then the answer key.
// Key scripts reach each question the way a pupil would, by answering the
// ones before it right; the exercises are the program's table of them
// (exercises.js), the answers come from the catalogues (worksheet_data.js)
// and, where the program deals at random, from the question events of its
// trace.
// @ts-check
import * as programFiles from './program_files.js';
import {EXERCISES as TABLE} from 'algo-exercises';

const DATA = globalThis.ALGO_WORKSHEET_DATA;
const partSelect = /** @type {HTMLSelectElement} */ (document.getElementById('part'));
const variantInput = /** @type {HTMLInputElement} */ (document.getElementById('variant'));
const questionBox = document.getElementById('questions');
const statusLine = document.getElementById('status');
const sheets = document.getElementById('sheets');
const printButton = /** @type {HTMLButtonElement} */ (document.getElementById('print'));
const makeButton = /** @type {HTMLButtonElement} */ (document.getElementById('make'));
const encoder = new TextEncoder();
const loaded = programFiles.load('worksheets.html');

// --- running the program -------------------------------------------------
// One headless run of a key script; resolves to its trace events and a
// reader of its shots.
async function play(script, clock) {
  const files = await loaded;
  if (!files.res) throw new Error('algo.res не найден');
  let finished;
  const ended = new Promise(resolve => finished = resolve);
  const errors = [];
  const m = await globalThis.createAlgo({
    arguments: ['--headless', '--clock', clock, '--keys', 'sheet.keys', '--shots', 'shots',
                '--trace', 'trace.jsonl', '--linger', '1'],
    print: () => {},
    printErr: line => errors.push(line),
    quit(code, toThrow) {
      finished(code);
      throw toThrow;
    },
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(files.compiled, imports).then(i => receive(i, files.compiled));
      return {};
    },
    preRun: [mod => {
      mod.FS.writeFile('algo.res', files.res);
      mod.FS.writeFile('sheet.keys', encoder.encode(script));
    }],
  });
  const code = await ended;
  // 124: the script ran out, as every sheet's script does.
  if (code !== 124) throw new Error('Программа завершилась с кодом ' + code + ': ' + errors.join(' '));
  const trace = new TextDecoder().decode(m.FS.readFile('trace.jsonl'))
                    .split('\n').filter(Boolean).map(line => JSON.parse(line));
  return {
    trace,
    shot(name) {
      const path = 'shots/' + name + '.png';
      if (!m.FS.analyzePath(path).exists) throw new Error('Снимок ' + name + ' не сделан');
      return m.FS.readFile(path);
    },
  };
}

// --- the exercises ---------------------------------------------------------
const menu = exercise => 'Down '.repeat(exercise.n - 1) + 'Enter wait 5\n';
const typed = text => '"' + text + '"';
// A verdict pauses about 101 ticks; the next keys come after it.
const AFTER_VERDICT = ' wait 120\n';
// The answer field's cursor blinks every 11 ticks: a second shot half a
// blink later, so that the sheet prints the field without it.
const BLINK = ' wait 6 shot p';
// The live highlight (a choice, Часть 1's active box) moved one line down.
const MOVED = ' Down wait 1 shot p';
// What the program says it asked, in its trace: the deals are there.
const asked = run => run.trace.filter(e => e.ev === 'question');

const ROWS = ['верхний', 'нижний'];
const ORDINALS = ['Первый', 'Второй', 'Третий'];
const capital = word => word[0].toUpperCase() + word.slice(1);
// Часть 5 and 6 as the keys number them: each set's examples from 1.
const inSets = (exercise, count) => q => {
  const size = count / exercise.stages;
  return capital(exercise.stageWord) + ' ' + Math.ceil(q / size) + ', № ' + ((q - 1) % size + 1);
};
// The keys' note where the blocks one after another give another value.
const remark = e => (e.remark ? ' (' + e.remark + ')' : '');
// The tenth choice's label on the screen is 0.
const choiceKey = n => (n === 10 ? '0 (10-я строка)' : String(n));

// How each exercise of the program's table (exercises.js) gets its sheets:
// its questions, how the keys number them (label), the lines the pupil
// writes on, and shots(chosen, clock) making {number: {png, key, plain}}
// for the chosen questions (1-based; plain: the same screen with its live
// marks elsewhere, see calmed).
const SHEETS = {
  part1: exercise => ({
    questions: DATA.part1.map(t => t.title),
    label: q => 'Задание ' + q,
    // A box for each step's number, top to bottom as the screen lists them.
    lines: q => [{text: 'Номера действий сверху вниз:', boxes: DATA.part1[q - 1].steps.length}],
    // The deal of each task is the program's: its question event gives
    // the order shown, so every task needs a run up to it.
    async shots(chosen, clock) {
      let script = menu(exercise);
      const out = {};
      for (let t = 1; t <= Math.max(...chosen); ++t) {
        const run = await play(script + 'shot q' + MOVED + 'q\n', clock);
        const task = DATA.part1[t - 1];
        const question = asked(run).at(-1);
        // For each line from the top, its step's place in the right order.
        const numbers = question?.n === t ? question.dealt || [] : [];
        if (numbers.length !== task.steps.length) throw new Error('Не удалось прочитать задание ' + t);
        if (chosen.includes(t))
          out[t] = {png: run.shot('q'), key: numbers.join(', ') + ' (сверху вниз)', calm: 'highlight',
                    plain: run.shot('pq')};
        script += 'wait 2 ' + numbers.map(n => typed(n) + ' Enter').join(' ') + AFTER_VERDICT;
      }
      return out;
    },
  }),
  part2: exercise => ({
    questions: DATA.part2.concat(DATA.part2b).map(t => t.map(row => row.slice(0, 4).join(' ')).join(' / ')),
    // The keys number each stage's tasks from 1.
    label: q => {
      const second = q > DATA.part2.length;
      return ORDINALS[Number(second)] + ' ' + exercise.stageWord + ', задание ' +
          (second ? q - DATA.part2.length : q);
    },
    lines: () => [{text: 'Верхний ряд:'}, {text: 'Нижний ряд:'}],
    async shots(chosen, clock) {
      let script = menu(exercise);
      const keys = {};
      DATA.part2.concat(DATA.part2b).forEach((task, i) => {
        const missing = task.flatMap(row => row.slice(4));
        const q = i + 1;
        if (chosen.includes(q)) script += 'wait 2 shot q' + q + BLINK + q + '\n';
        keys[q] = task.map((row, r) => ROWS[r] + ' ряд: ' + row.slice(4).join(', ')).join('; ');
        script += missing.map(n => 'wait 2 ' + typed(n) + ' Enter').join(' ') + AFTER_VERDICT;
        // The grade after the first stage waits for a key.
        if (q === DATA.part2.length) script += 'wait 5 Space wait 5\n';
      });
      return collect(await play(script, clock), chosen, keys, 'cursor');
    },
  }),
  part3: exercise => matching(exercise, DATA.part3, 'Номер алгоритма:'),
  part4: exercise => matching(exercise, DATA.part4, 'Номер ряда чисел:'),
  part5: exercise => ({
    questions: DATA.part5.map(e => e.example),
    label: inSets(exercise, DATA.part5.length),
    lines: () => [{text: 'Клавиши блоков по порядку:'}, {text: 'Ответ:'}],
    // Alt+G puts the right chart in; the question events tell which block
    // each key puts.
    async shots(chosen, clock) {
      let script = menu(exercise);
      const size = DATA.part5.length / exercise.stages;
      DATA.part5.forEach((e, i) => {
        const q = i + 1;
        if (chosen.includes(q)) script += 'shot q' + q + '\n';
        script += 'Alt+G Enter' + AFTER_VERDICT + typed(e.answer) + ' Enter' + AFTER_VERDICT;
        if (q % size === 0) script += 'wait 5 Space wait 5\n';
      });
      const run = await play(script, clock);
      // The charts to build; each is followed by its result's question.
      const deals = asked(run).filter(question => question.dealt);
      const keys = {};
      DATA.part5.forEach((e, i) => {
        // dealt: for the keys 1 to 6, the block each puts (from 1, top down).
        const dealt = deals[i]?.asked === e.example ? deals[i].dealt : [];
        const order = e.blocks.map((_, b) => dealt.indexOf(b + 1) + 1);
        if (order.includes(0)) throw new Error('Не удалось прочитать пример ' + (i + 1));
        keys[i + 1] = order.join(' ') + ', ответ ' + e.answer + remark(e);
      });
      return collect(run, chosen, keys);
    },
  }),
  part6: exercise => ({
    questions: DATA.part6.map(e => e.example),
    label: inSets(exercise, DATA.part6.length),
    lines: () => [{text: 'Пример:'}, {text: 'Ответ:'}],
    async shots(chosen, clock) {
      let script = menu(exercise);
      const size = DATA.part6.length / exercise.stages;
      const keys = {};
      DATA.part6.forEach((e, i) => {
        const q = i + 1;
        if (chosen.includes(q)) script += 'shot q' + q + BLINK + q + '\n';
        keys[q] = e.example + ' = ' + e.answer + remark(e);
        script += typed(e.example) + ' Enter' + AFTER_VERDICT + typed(e.answer) + ' Enter' +
            AFTER_VERDICT;
        // Enter closes the grade and only reopens the next set's empty field.
        if (q % size === 0) script += 'wait 5 Enter wait 5\n';
      });
      return collect(await play(script, clock), chosen, keys, 'cursor');
    },
  }),
};
const EXERCISES = TABLE.filter(e => SHEETS[e.id])
                      .map(e => ({...e, ...SHEETS[e.id](e)}));

// Часть 3 and 4: the choices do not change. The program always
// highlights one; a sheet shows none, so as not to mark an answer: each
// question is shot with the first choice highlighted and again with the
// second (see calmed).
function matching(exercise, pairs, line) {
  const answers = pairs.map(p => p.answer);
  return {
    questions: pairs.map(p => p.prompt),
    label: q => 'Вопрос ' + q,
    lines: () => [{text: line}],
    async shots(chosen, clock) {
      let script = menu(exercise);
      const keys = {};
      answers.forEach((answer, i) => {
        const q = i + 1;
        // Each key empties the keyboard after it: one Up a tick.
        if (i > 0) script += 'Up wait 1 '.repeat(answers[i - 1] - 1) + '\n';
        if (chosen.includes(q)) script += 'shot q' + q + MOVED + q + '\n';
        keys[q] = choiceKey(answer);
        script += typed(answer % 10) + AFTER_VERDICT;
      });
      return collect(await play(script, clock), chosen, keys, 'highlight');
    },
  };
}

// calm: how the second shot (p) calms the first, 'highlight' or 'cursor'.
function collect(run, chosen, keys, calm = null) {
  const out = {};
  for (const q of chosen)
    out[q] = {png: run.shot('q' + q), key: keys[q], calm, plain: calm ? run.shot('p' + q) : null};
  return out;
}

// --- the sheets ----------------------------------------------------------
async function pixels(png) {
  const bitmap = await createImageBitmap(new Blob([png], {type: 'image/png'}));
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext('2d', {alpha: false});
  context.drawImage(bitmap, 0, 0);
  return {canvas, context, image: context.getImageData(0, 0, canvas.width, canvas.height)};
}

// The screen as a paper shows it, from two shots that differ only in the
// program's live marks. 'highlight': a highlight on line 1 (a choice, an
// active box), then on line 2; the upper rows of the difference (line 1)
// come from the second shot, the lower (line 2) from the first. 'cursor': the cursor
// shown in one; a differing pixel of a colour the field around has not is
// the cursor's, and comes from the second shot.
function calmed(first, second, how) {
  const a = first.image.data, b = second.image.data, width = first.image.width;
  const at = [];
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) at.push(i);
  if (!at.length) return;
  const xs = at.map(i => (i / 4) % width), ys = at.map(i => Math.floor(i / 4 / width));
  const [x0, x1, y0, y1] = [Math.min(...xs) - 1, Math.max(...xs) + 1, Math.min(...ys) - 1, Math.max(...ys) + 1];
  const colour = (d, i) => d[i] * 65536 + d[i + 1] * 256 + d[i + 2];
  // The field's colours: those on the edge around the difference.
  const around = new Set();
  for (let y = Math.max(0, y0); y <= y1; ++y)
    for (let x = Math.max(0, x0); x <= Math.min(width - 1, x1); ++x)
      if (y === y0 || y === y1 || x === x0 || x === x1) around.add(colour(a, (y * width + x) * 4));
  const middle = (y0 + y1 + 1) / 2;
  at.forEach((i, k) => {
    const fromSecond = how === 'cursor' ? !around.has(colour(a, i)) : ys[k] < middle;
    if (fromSecond) for (let c = 0; c < 3; ++c) a[i + c] = b[i + c];
  });
  first.context.putImageData(first.image, 0, 0);
}

// The 320 x 200 screen in the 4:3 shape it had: each pixel 5 x 6.
async function enlarged(shot) {
  const screen = await pixels(shot.png);
  if (shot.plain) calmed(screen, await pixels(shot.plain), shot.calm);
  const canvas = document.createElement('canvas');
  canvas.width = 1600;
  canvas.height = 1200;
  const context = canvas.getContext('2d', {alpha: false});
  context.imageSmoothingEnabled = false;
  context.drawImage(screen.canvas, 0, 0, canvas.width, canvas.height);
  return canvas;
}

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function sheetHeader(text) {
  const h = element('h2');
  h.append(element('span', '', text), element('span', 'name', 'Фамилия, имя: ____________________'));
  return h;
}

async function makeSheets(part, chosen, variant) {
  // The variant moves the clock that seeds the deals.
  const minutes = 9 * 60 + variant - 1;
  const clock = String(Math.floor(minutes / 60)).padStart(2, '0') + ':' +
      String(minutes % 60).padStart(2, '0') + ':00';
  const shots = await part.shots(chosen, clock);
  // The variant on every sheet, so that the sheets and the key are matched.
  const title = part.caption + ', вариант ' + variant;
  const pages = [];
  for (let i = 0; i < chosen.length; i += 2) {
    const sheet = element('section', 'sheet');
    sheet.append(sheetHeader(title));
    for (const q of chosen.slice(i, i + 2)) {
      const block = element('div', 'question');
      block.dataset.question = q;
      const lines = part.lines(q);
      // Two lines to write on: a smaller screen, so that both fit the page.
      if (lines.length > 1) block.classList.add('two-lines');
      block.append(element('h3', '', part.label(q)), await enlarged(shots[q]));
      for (const line of lines) {
        const answer = element('p', 'answer');
        answer.append(element('span', '', line.text));
        if (line.boxes) {
          const boxes = element('span', 'boxes');
          for (let b = 0; b < line.boxes; ++b) boxes.append(element('span', 'box'));
          answer.append(boxes);
        } else {
          answer.append(element('span', 'line'));
        }
        block.append(answer);
      }
      sheet.append(block);
    }
    pages.push(sheet);
  }
  const key = element('section', 'sheet keys');
  key.append(element('h2', '', 'Ответы. ' + title));
  const list = element('ul');
  for (const q of chosen) {
    const item = element('li');
    item.dataset.question = q;
    item.append(element('span', 'label', part.label(q) + '.'), ' ', element('span', 'answer', shots[q].key));
    list.append(item);
  }
  key.append(list);
  pages.push(key);
  return pages;
}

// --- the form --------------------------------------------------------------
function showQuestions() {
  const part = EXERCISES.find(e => e.id === partSelect.value);
  questionBox.replaceChildren(element('legend', '', 'Вопросы'));
  part.questions.forEach((text, i) => {
    const label = element('label');
    const box = element('input');
    box.type = 'checkbox';
    box.value = String(i + 1);
    box.checked = i < 2;
    label.append(box, ' ' + (i + 1) + '. ' + text);
    questionBox.append(label);
  });
}
EXERCISES.forEach(e => partSelect.append(new Option(e.caption, e.id)));
partSelect.addEventListener('change', showQuestions);
const tick = on => () => questionBox.querySelectorAll('input').forEach(b => b.checked = on);
document.getElementById('all').addEventListener('click', tick(true));
document.getElementById('none').addEventListener('click', tick(false));
printButton.addEventListener('click', () => window.print());

function say(text, error = false) {
  statusLine.textContent = text;
  statusLine.classList.toggle('error', error);
}

document.getElementById('choice').addEventListener('submit', async e => {
  e.preventDefault();
  const checked = /** @type {NodeListOf<HTMLInputElement>} */ (questionBox.querySelectorAll('input:checked'));
  const chosen = [...checked].map(b => Number(b.value));
  if (!chosen.length) return say('Отметьте хотя бы один вопрос.', true);
  const variant = Math.min(99, Math.max(1, Math.floor(Number(variantInput.value)) || 1));
  variantInput.value = String(variant);
  makeButton.disabled = printButton.disabled = true;
  document.body.dataset.state = 'working';
  say('Программа рисует экраны…');
  try {
    const pages = await makeSheets(EXERCISES.find(e => e.id === partSelect.value), chosen, variant);
    sheets.replaceChildren(...pages);
    say('Готово: ' + pages.length + ' стр. (' + chosen.length + ' вопр. и ответы). ' +
        'В окне печати выберите формат A4 и масштаб 100 %.');
    printButton.disabled = false;
    document.body.dataset.state = 'ready';
  } catch (error) {
    say(String(error.message || error), true);
    document.body.dataset.state = 'failed';
  }
  makeButton.disabled = false;
});

showQuestions();
loaded.then(() => {
  document.body.dataset.state = 'idle';
}, error => {
  say(String(error.message || error), true);
  makeButton.disabled = true;
  document.body.dataset.state = 'failed';
});
