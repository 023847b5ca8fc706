// Worksheets: each chosen question's screen, drawn by the program itself
// (run headless here, its shots taken in memory), enlarged for print with a
// line for the pupil's answer, two to an A4 page, then the answer key.
// Key scripts reach each question the way a pupil would, by answering the
// ones before it right; the answers come from the catalogues
// (worksheet_data.js) and, where the program deals at random, from its trace.
'use strict';
(() => {
  const DATA = window.ALGO_WORKSHEET_DATA;
  const partSelect = document.getElementById('part');
  const variantInput = document.getElementById('variant');
  const questionBox = document.getElementById('questions');
  const statusLine = document.getElementById('status');
  const sheets = document.getElementById('sheets');
  const printButton = document.getElementById('print');
  const makeButton = document.getElementById('make');
  const encoder = new TextEncoder();
  const loaded = algoProgram.load('worksheets.html');

  // --- running the program -------------------------------------------------
  // One headless run of a key script; resolves to its trace events and a
  // reader of its shots.
  async function play(script, clock) {
    const files = await loaded;
    if (!files.res) throw new Error('algo.res не найден');
    let finished;
    const ended = new Promise(resolve => finished = resolve);
    const errors = [];
    const m = await createAlgo({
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
  const menu = item => 'Down '.repeat(item - 1) + 'Enter wait 5\n';
  const typed = text => '"' + text + '"';
  // A verdict pauses about 101 ticks; the next keys come after it.
  const AFTER_VERDICT = ' wait 120\n';

  // Each exercise: its questions, what the pupil writes, and shots(chosen,
  // clock) making {number: {png, key}} for the chosen questions (1-based).
  const PARTS = [
    {
      title: 'Часть 1',
      questions: DATA.part1.map(t => t.title),
      lines: ['Номера действий по порядку:'],
      // The deal of each task is the program's: its trace gives the order
      // shown, so every task needs a run up to it.
      async shots(chosen, clock) {
        let script = menu(1);
        const out = {};
        for (let t = 1; t <= Math.max(...chosen); ++t) {
          const run = await play(script + 'shot q\n', clock);
          const task = DATA.part1[t - 1];
          const shown = run.trace.filter(e => e.ev === 'text' && e.x === 50 && e.y >= 57)
                            .slice(-task.steps.length).map(e => e.text);
          const numbers = shown.map(s => task.steps.indexOf(s) + 1);
          if (numbers.length !== task.steps.length || numbers.includes(0))
            throw new Error('Не удалось прочитать задание ' + t);
          if (chosen.includes(t))
            out[t] = {png: run.shot('q'), key: numbers.join(', ') + ' (сверху вниз)'};
          script += 'wait 2 ' + numbers.map(n => typed(n) + ' Enter').join(' ') + AFTER_VERDICT;
        }
        return out;
      },
    },
    {
      title: 'Часть 2',
      questions: DATA.part2.concat(DATA.part2b).map(t => t.map(row => row.slice(0, 4).join(' ')).join(' / ')),
      lines: ['Недостающие числа:'],
      async shots(chosen, clock) {
        let script = menu(2);
        const keys = {};
        DATA.part2.concat(DATA.part2b).forEach((task, i) => {
          const missing = task.flatMap(row => row.slice(4));
          const q = i + 1;
          if (chosen.includes(q)) script += 'wait 2 shot q' + q + '\n';
          keys[q] = task.map(row => row.slice(4).join(', ')).join('; ');
          script += missing.map(n => 'wait 2 ' + typed(n) + ' Enter').join(' ') + AFTER_VERDICT;
          // The grade after the first stage waits for a key.
          if (q === 5) script += 'wait 5 Space wait 5\n';
        });
        return collect(await play(script, clock), chosen, keys);
      },
    },
    matching('Часть 3', 3, DATA.part3, 'Номер алгоритма:'),
    matching('Часть 4', 4, DATA.part4, 'Номер ряда чисел:'),
    {
      title: 'Часть 5',
      questions: DATA.part5.map(e => e.example),
      lines: ['Клавиши блоков по порядку:', 'Ответ:'],
      // Alt+G puts the right chart in; the trace tells where each block was dealt.
      async shots(chosen, clock) {
        let script = menu(5);
        DATA.part5.forEach((e, i) => {
          const q = i + 1;
          if (chosen.includes(q)) script += 'shot q' + q + '\n';
          script += 'Alt+G Enter' + AFTER_VERDICT + typed(e.answer) + ' Enter' + AFTER_VERDICT;
          if (q % 5 === 0) script += 'wait 5 Space wait 5\n';
        });
        const run = await play(script, clock);
        const keys = {};
        const SLOT_KEYS = '654123';  // the key cap beside each slot
        let from = 0;
        DATA.part5.forEach((e, i) => {
          const dealt = run.trace.findIndex(
              (ev, at) => at >= from && ev.ev === 'digits' && ev.x === 100 && ev.text === e.example);
          if (dealt < 0) throw new Error('Не удалось прочитать пример ' + (i + 1));
          const slots = run.trace.slice(from, dealt)
                            .filter(ev => ev.ev === 'text' && ev.y >= 110 && ev.x < 200 &&
                                          e.blocks.includes(ev.text)).slice(-6).map(ev => ev.text);
          const order = e.blocks.map(label => SLOT_KEYS[slots.indexOf(label)]);
          keys[i + 1] = order.join(' ') + ', ответ ' + e.answer;
          from = dealt + 1;
        });
        return collect(run, chosen, keys);
      },
    },
    {
      title: 'Часть 6',
      questions: DATA.part6.map(e => e.example),
      lines: ['Пример:', 'Ответ:'],
      async shots(chosen, clock) {
        let script = menu(6);
        const keys = {};
        DATA.part6.forEach((e, i) => {
          const q = i + 1;
          if (chosen.includes(q)) script += 'shot q' + q + '\n';
          keys[q] = e.example + ' = ' + e.answer;
          script += typed(e.example) + ' Enter' + AFTER_VERDICT + typed(e.answer) + ' Enter' +
              AFTER_VERDICT;
          // Enter closes the grade and only reopens the next set's empty field.
          if (q % 5 === 0) script += 'wait 5 Enter wait 5\n';
        });
        return collect(await play(script, clock), chosen, keys);
      },
    },
  ];

  // Часть 3 and 4: the choices do not change; each question starts with
  // the highlight on the first choice, as the first question does, not on
  // the answer before it.
  function matching(title, item, pairs, line) {
    const answers = pairs.map(p => p.answer);
    return {
      title,
      questions: pairs.map(p => p.prompt),
      lines: [line],
      async shots(chosen, clock) {
        let script = menu(item);
        const keys = {};
        answers.forEach((answer, i) => {
          const q = i + 1;
          // Each key empties the keyboard after it: one Up a tick.
          if (i > 0) script += 'Up wait 1 '.repeat(answers[i - 1] - 1) + '\n';
          if (chosen.includes(q)) script += 'shot q' + q + '\n';
          keys[q] = String(answer);
          script += typed(answer % 10) + AFTER_VERDICT;
        });
        return collect(await play(script, clock), chosen, keys);
      },
    };
  }

  function collect(run, chosen, keys) {
    const out = {};
    for (const q of chosen) out[q] = {png: run.shot('q' + q), key: keys[q]};
    return out;
  }

  // --- the sheets ----------------------------------------------------------
  // The 320 x 200 screen in the 4:3 shape it had: each pixel 5 x 6.
  async function enlarged(png) {
    const bitmap = await createImageBitmap(new Blob([png], {type: 'image/png'}));
    const canvas = document.createElement('canvas');
    canvas.width = 1600;
    canvas.height = 1200;
    const context = canvas.getContext('2d', {alpha: false});
    context.imageSmoothingEnabled = false;
    context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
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
    const title = 'Алгоритмы. ' + part.title + ', вариант ' + variant;
    const pages = [];
    for (let i = 0; i < chosen.length; i += 2) {
      const sheet = element('section', 'sheet');
      sheet.append(sheetHeader(title));
      for (const q of chosen.slice(i, i + 2)) {
        const block = element('div', 'question');
        block.dataset.question = q;
        block.append(element('h3', '', 'Вопрос ' + q), await enlarged(shots[q].png));
        for (const line of part.lines) {
          const answer = element('p', 'answer');
          answer.append(element('span', '', line), element('span', 'line'));
          block.append(answer);
        }
        sheet.append(block);
      }
      pages.push(sheet);
    }
    const key = element('section', 'sheet keys');
    key.append(element('h2', '', 'Ответы. ' + title));
    const list = element('ol');
    for (const q of chosen) {
      const item = element('li', '', shots[q].key);
      item.value = q;
      list.append(item);
    }
    key.append(list);
    pages.push(key);
    return pages;
  }

  // --- the form --------------------------------------------------------------
  function showQuestions() {
    const part = PARTS[partSelect.value];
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
  PARTS.forEach((part, i) => partSelect.append(new Option('Алгоритмы. ' + part.title, String(i))));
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
    const chosen = [...questionBox.querySelectorAll('input:checked')].map(b => Number(b.value));
    if (!chosen.length) return say('Отметьте хотя бы один вопрос.', true);
    const variant = Math.min(99, Math.max(1, Math.floor(Number(variantInput.value)) || 1));
    variantInput.value = variant;
    makeButton.disabled = printButton.disabled = true;
    document.body.dataset.state = 'working';
    say('Программа рисует экраны…');
    try {
      const pages = await makeSheets(PARTS[partSelect.value], chosen, variant);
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
})();
