// The page around the program: loads it, draws its screen, hands it the
// keys, and shows how it ended. The program's side is src/platform/browser/browser.cpp.
'use strict';
(() => {
  const ASPECT = 4 / 3;
  const body = document.body;
  const stage = document.getElementById('stage');
  const frame = document.getElementById('frame');
  const canvas = document.getElementById('screen');
  const startOverlay = document.getElementById('start');
  const endOverlay = document.getElementById('end');
  const pad = document.getElementById('pad');
  const hint = document.getElementById('hint');
  const messages = document.getElementById('messages');
  const context = canvas.getContext('2d', {alpha: false});
  const params = new URLSearchParams(location.search);
  const encoder = new TextEncoder();

  let program = null;  // the running instance
  let sleeper = null;  // the program's current wait: {resolve, timer}
  let current = null;  // the page's side of the running instance
  let chosenKeys = null;  // a key script opened from disk: {text}

  function setState(state) {
    body.dataset.state = state;
    updateStartOverlay();
  }

  function showMessage(line) {
    messages.hidden = false;
    messages.textContent += line + '\n';
  }

  // --- loading -------------------------------------------------------------
  const loaded = algoProgram.load('algo.html');

  // ?keys=FILE: a key script from the page's folder, played in real time (one
  // opened from disk wins).
  // Only a relative path that stays inside the folder is taken; the program
  // gets it under a fixed name, so that no name can reach its other files.
  const KEYS_FILE = 'script.keys';
  function keysAddress(name) {
    const folder = new URL('.', location.href);
    const url = new URL(name, location.href);
    url.hash = '';
    // Resolved one folder deeper, a climb out shows even where the page's
    // folder is the root.
    const deeper = new URL('x/', folder);
    const climbs = !new URL(name, deeper).pathname.startsWith(deeper.pathname);
    const relative = !/^[a-z][a-z0-9+.-]*:/i.test(name) && !/^[\\/]/.test(name) &&
        !name.includes('\\');
    if (!relative || climbs || url.origin !== folder.origin ||
        !url.pathname.startsWith(folder.pathname) || url.pathname === folder.pathname)
      throw new Error('Сценарий ?keys= берётся только из папки страницы: ' + name);
    return url;
  }
  async function loadKeys() {
    if (chosenKeys) return chosenKeys;
    const name = params.get('keys');
    if (!name) return null;
    const url = keysAddress(name);
    const text = await algoProgram.fetchBytes(url).catch(() => null);
    if (!text && algoProgram.fromDisk)
      throw new Error('Открытая с диска, страница не может прочитать ' + name +
                      ' по адресу: нажмите «Открыть сценарий…» и выберите этот файл.');
    if (!text) throw new Error('Не удалось прочитать сценарий ' + name);
    return {text};
  }

  // --- the pupil's name ------------------------------------------------------
  // ?ask-name asks it on the program's start screen, as --ask-name does (also
  // with ?class=CODE, the class server's address); ?roster=URL, else the
  // class server's list, turns that screen into a list to pick from: given
  // to the program as the file of --roster, one pupil a line.
  const ROSTER_FILE = 'roster.txt';
  async function loadNames() {
    const code = params.get('class');
    if (!params.has('ask-name') && !params.has('roster') && !code) return {args: []};
    let roster = null;
    if (params.has('roster')) {
      const name = params.get('roster');
      const url = new URL(name, location.href);
      roster = url.origin === location.origin ? await algoProgram.fetchBytes(url) : null;
      if (!roster) throw new Error('Не удалось прочитать список класса ' + name);
    } else if (code) {
      // Without the server's list (none given, or no answer) the pupil types the name.
      const list = await fetch('api/roster?class=' + encodeURIComponent(code))
          .then(r => (r.ok ? r.json() : null), () => null).then(j => j && j.roster, () => null);
      if (Array.isArray(list) && list.length)
        roster = encoder.encode(list.map(n => String(n).replace(/[\r\n]/g, ' ')).join('\n'));
    }
    return roster ? {args: ['--roster', ROSTER_FILE], roster} : {args: ['--ask-name']};
  }

  // --- the program's side of the page -------------------------------------
  // A page's side that has been stopped (another run took the page) lets
  // its instance wait for good and draws nothing more.
  function pageFor() {
    const page = {
      stopped: false,
      wait(ms) {
        if (page.stopped) return new Promise(() => {});
        return new Promise(resolve => {
          const timer = setTimeout(() => {
            sleeper = null;
            resolve();
          }, Math.ceil(ms));
          sleeper = {resolve, timer};
        });
      },
      // rgba: the rows of the rectangle at (x, y), one after another.
      draw(rgba, x, y, w, h) {
        if (page.stopped) return;
        context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset,
                                                                 rgba.length), w, h), x, y);
        if (!body.dataset.firstDrawMs) body.dataset.firstDrawMs = performance.now().toFixed(1);
      },
      textLine(line) {
        if (!page.stopped) showMessage(line);
      },
      ended(code) {
        if (page.stopped) return;
        program = null;
        body.dataset.exitCode = String(code);
        endOverlay.hidden = false;
        setState('ended');
        AlgoResults.ended();
        document.getElementById('restart').focus();
      },
    };
    return page;
  }

  function wake() {
    if (!sleeper) return;
    clearTimeout(sleeper.timer);
    const resolve = sleeper.resolve;
    sleeper = null;
    resolve();
  }

  async function run() {
    if (current) current.stopped = true;
    if (sleeper) clearTimeout(sleeper.timer);
    sleeper = current = program = null;
    endOverlay.hidden = true;
    messages.hidden = true;
    messages.textContent = '';
    delete body.dataset.exitCode;
    setState('loading');
    const page = current = pageFor();
    // Whatever goes wrong before the program runs, or while it starts,
    // ends the page with its message.
    const fail = e => {
      if (body.dataset.state === 'ended') return;
      showMessage(String((e && e.message) || e));
      page.ended(1);
    };
    // The runtime starts while the program's files still arrive; it waits
    // for them when it instantiates the WebAssembly.
    let keys, names, res = null;
    try {
      keys = await loadKeys();
      names = await loadNames();
      if (typeof createAlgo !== 'function') throw new Error('Не удалось загрузить algo.js');
    } catch (e) {
      fail(e);
      return;
    }
    const args = [];
    if (params.has('clock')) args.push('--clock', params.get('clock'));
    if (keys) args.push('--keys', KEYS_FILE);
    args.push(...AlgoResults.arguments(), ...names.args);
    setState('running');
    const settings = {
      arguments: args,
      page,
      print: line => console.log(line),
      printErr: showMessage,
      // An end before the program took the page (a bad ?clock= or key
      // script) comes here; later ends come through page.ended. The runtime
      // also passes here when the program first suspends in a wait: that is
      // no end.
      quit(code, toThrow) {
        if (body.dataset.state === 'running' && !sleeper) page.ended(code);
        throw toThrow;
      },
      instantiateWasm(imports, receive) {
        loaded.then(files => {
          res = files.res;
          return WebAssembly.instantiate(files.compiled, imports).then(i => [i, files.compiled]);
        }).then(([instance, compiled]) => receive(instance, compiled), fail);
        return {};
      },
      onAbort: fail,
      preRun: [m => {
        if (res) m.FS.writeFile('algo.res', res);
        if (keys) m.FS.writeFile(KEYS_FILE, keys.text);
        if (names.roster) m.FS.writeFile(ROSTER_FILE, names.roster);
      }],
    };
    let instance;
    try {
      instance = await createAlgo(settings);
    } catch (e) {
      fail(e);
      return;
    }
    if (body.dataset.state === 'running' && !page.stopped) program = instance;
  }

  // --- keys ----------------------------------------------------------------
  // Hands a key to the program: 0 not its key, 1 taken, 2 toggle fullscreen.
  function sendKey(code, key, modifiers) {
    if (!program || body.dataset.state !== 'running') return 0;
    const text = program._algo_key_text();
    for (const [offset, s] of [[0, code], [64, key]]) {
      const bytes = encoder.encode(s).subarray(0, 63);
      program.HEAPU8.set(bytes, text + offset);
      program.HEAPU8[text + offset + bytes.length] = 0;
    }
    const result = program._algo_key_down(modifiers);
    if (result === 1) wake();
    return result;
  }

  function modifiersOf(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey || e.metaKey ? 2 : 0) | (e.altKey ? 4 : 0) |
        (e.getModifierState && e.getModifierState('NumLock') ? 8 : 0);
  }

  canvas.addEventListener('keydown', e => {
    if (e.isComposing) return;
    const result = sendKey(e.code, e.key, modifiersOf(e));
    // Alt alone would open the browser's menus.
    if (result || e.key === 'Alt') e.preventDefault();
    if (result === 2 && !e.repeat) toggleFullscreen();
  });
  canvas.addEventListener('keyup', e => {
    if (e.key === 'Alt') e.preventDefault();
  });

  // --- focus ---------------------------------------------------------------
  function updateStartOverlay() {
    const focused = document.hasFocus() && document.activeElement === canvas;
    startOverlay.hidden = focused || body.dataset.state !== 'running';
  }
  startOverlay.addEventListener('pointerdown', e => {
    e.preventDefault();
    canvas.focus();
    updateStartOverlay();
  });
  startOverlay.addEventListener('click', () => canvas.focus());
  for (const [target, name] of [[canvas, 'focus'], [canvas, 'blur'], [window, 'focus'],
                                [window, 'blur']])
    target.addEventListener(name, () => queueMicrotask(updateStartOverlay));
  document.getElementById('restart').addEventListener('click', () => {
    run();
    canvas.focus();
  });
  // «Открыть сценарий…»: a key script from disk (a demo on a stick) plays
  // from the start, with ?clock= as given.
  const keysFile = document.getElementById('keys-file');
  document.getElementById('open-keys').addEventListener('click', () => keysFile.click());
  keysFile.addEventListener('change', async () => {
    const file = keysFile.files[0];
    if (!file) return;
    chosenKeys = {text: new Uint8Array(await file.arrayBuffer())};
    keysFile.value = '';
    run();
    canvas.focus();
  });

  // --- fullscreen ------------------------------------------------------------
  const keyboardLock = navigator.keyboard && navigator.keyboard.lock;
  async function toggleFullscreen() {
    if (document.fullscreenElement) {
      await document.exitFullscreen().catch(() => {});
      return;
    }
    await stage.requestFullscreen({navigationUI: 'hide'}).catch(() => {});
    // Esc is the program's key: keep it from leaving fullscreen where we may.
    if (document.fullscreenElement && keyboardLock)
      await navigator.keyboard.lock(['Escape']).catch(() => {});
  }
  document.getElementById('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    canvas.focus();
  });
  const fullscreenHint = document.getElementById('fullscreen-hint');
  // The keys of fullscreen only where there is a keyboard: phones and tablets
  // point with a finger and cannot hover.
  const keyboard = !matchMedia('(hover: none), (pointer: coarse)').matches;
  const leaving = keyboardLock
      ? 'Выйти из полноэкранного режима: F11, Alt+Enter или удерживать Esc.'
      : 'Выйти из полноэкранного режима: F11 или Alt+Enter (Esc тоже выходит; ' +
          'Esc для программы — на экранных клавишах).';
  let hintTimer = 0;
  function updateHint() {
    hint.textContent = 'Во весь экран и обратно: F11 или Alt+Enter.';
    hint.title = leaving;
    hint.hidden = !keyboard;
    // In fullscreen the page's bar is gone: say how to leave for a moment.
    fullscreenHint.textContent = leaving;
    fullscreenHint.hidden = !document.fullscreenElement || !keyboard;
    clearTimeout(hintTimer);
    if (document.fullscreenElement) hintTimer = setTimeout(() => fullscreenHint.hidden = true, 5000);
  }
  document.addEventListener('fullscreenchange', () => {
    updateHint();
    layout();
    canvas.focus();
  });

  // --- on-screen key pad ------------------------------------------------------
  // [label, KeyboardEvent.code, KeyboardEvent.key, extra class]
  const PAD_KEYS = [
    ['Esc', 'Escape', 'Escape'], ['F1', 'F1', 'F1'], ['⌫', 'Backspace', 'Backspace'],
    ['/', 'NumpadDivide', '/'], ['7', 'Digit7', '7'], ['8', 'Digit8', '8'],
    ['9', 'Digit9', '9'], ['*', 'NumpadMultiply', '*'], ['4', 'Digit4', '4'],
    ['5', 'Digit5', '5'], ['6', 'Digit6', '6'], ['-', 'NumpadSubtract', '-'],
    ['1', 'Digit1', '1'], ['2', 'Digit2', '2'], ['3', 'Digit3', '3'],
    ['+', 'NumpadAdd', '+'], ['0', 'Digit0', '0'], ['↑', 'ArrowUp', 'ArrowUp'],
    ['=', 'Equal', '='], ['Ввод', 'Enter', 'Enter', 'tall'], ['←', 'ArrowLeft', 'ArrowLeft'],
    ['↓', 'ArrowDown', 'ArrowDown'], ['→', 'ArrowRight', 'ArrowRight'],
  ];
  for (const [label, code, key, extra] of PAD_KEYS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.code = code;
    if (extra) button.classList.add(extra);
    // pointerdown, so that the canvas keeps the focus and a tap answers at once.
    button.addEventListener('pointerdown', e => {
      e.preventDefault();
      canvas.focus();
      sendKey(code, key, 0);
    });
    pad.appendChild(button);
  }
  const touch = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  pad.hidden = !touch;
  document.getElementById('pad-toggle').addEventListener('click', () => {
    pad.hidden = !pad.hidden;
    layout();
    canvas.focus();
  });

  // --- layout: the largest 4:3 box, the pad beside or below it ----------------
  function fit(w, h) {
    const width = Math.max(0, Math.min(w, h * ASPECT));
    return {w: Math.floor(width), h: Math.floor(width / ASPECT)};
  }
  function layout() {
    const style = getComputedStyle(stage);
    const w = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const h = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    let box = fit(w, h), below = false;
    if (!pad.hidden) {
      const gap = parseFloat(style.columnGap) || 0;
      const beside = fit(w - pad.offsetWidth - gap, h);
      const under = fit(w, h - pad.offsetHeight - gap);
      below = under.w > beside.w;
      box = below ? under : beside;
    }
    stage.classList.toggle('below', below);
    frame.style.width = box.w + 'px';
    frame.style.height = box.h + 'px';
  }
  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);

  updateHint();
  layout();
  canvas.focus();
  run();

  // --- offline ---------------------------------------------------------------
  // The served site keeps itself for visits with no network (web/sw.js); a
  // page from disk has no service worker.
  // A moment after the load (which may be over when the page's scripts come
  // packed), so that keeping the files does not slow the start.
  // The tab's icon waits as well: the menu needs none of it.
  const keepSite = () => setTimeout(() => {
    const icon = document.querySelector('link[data-later]');
    if (icon) icon.href = icon.dataset.later;
    if ('serviceWorker' in navigator && !window.ALGO_EMBEDDED && location.protocol !== 'file:')
      navigator.serviceWorker.register('sw.js').catch(() => {});
  }, 1000);
  if (document.readyState === 'complete') keepSite();
  else addEventListener('load', keepSite);
})();
