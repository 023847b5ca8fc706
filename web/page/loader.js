// The program's run in the page: its files, key script and class list, its
// arguments, its side of the page (waits, drawing, its lines, its end) and
// the keys it is handed. The program's side is src/platform/browser/browser.cpp.
// @ts-check
import * as files from '../program_files.js';
import {byId} from './dom.js';

const body = document.body;
const canvas = /** @type {HTMLCanvasElement} */ (byId('screen'));
const endOverlay = byId('end');
const messages = byId('messages');
const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d', {alpha: false}));
const params = new URLSearchParams(location.search);
const encoder = new TextEncoder();

/** The page's results (results.js): its arguments and the run's end.
 * @typedef {{arguments(): string[], ended(): void}} Results */

/** @type {any} the running instance */
let program = null;
/** @type {{resolve: () => void, timer: number} | null} the program's current wait */
let sleeper = null;
/** @type {{stopped: boolean} | null} the page's side of the running instance */
let current = null;
/** @type {{text: Uint8Array} | null} a key script opened from disk */
let chosenKeys = null;
/** @type {() => void} */
let stateChanged = () => {};

const loaded = files.load('algo.html');

/** @param {string} state */
function setState(state) {
  body.dataset.state = state;
  stateChanged();
}

/** @param {string} line */
function showMessage(line) {
  messages.hidden = false;
  messages.textContent += line + '\n';
}

// ?keys=FILE: a key script from the page's folder, played in real time (one
// opened from disk wins).
// Only a relative path that stays inside the folder is taken; the program
// gets it under a fixed name, so that no name can reach its other files.
const KEYS_FILE = 'script.keys';
/** @param {string} name */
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
  const text = await files.fetchBytes(url).catch(() => null);
  if (!text && files.fromDisk)
    throw new Error('Открытая с диска, страница не может прочитать ' + name +
                    ' по адресу: нажмите «Открыть сценарий…» и выберите этот файл.');
  if (!text) throw new Error('Не удалось прочитать сценарий ' + name);
  return {text};
}

// ?ask-name asks it on the program's start screen, as --ask-name does (also
// with ?class=CODE, the class server's address); ?roster=URL, else the
// class server's list, turns that screen into a list to pick from: given
// to the program as the file of --roster, one pupil a line.
const ROSTER_FILE = 'roster.txt';
/** @returns {Promise<{args: string[], roster?: Uint8Array}>} */
async function loadNames() {
  const code = params.get('class');
  if (!params.has('ask-name') && !params.has('roster') && !code) return {args: []};
  let roster = null;
  if (params.has('roster')) {
    const name = params.get('roster') || '';
    const url = new URL(name, location.href);
    roster = url.origin === location.origin ? await files.fetchBytes(url) : null;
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

// A page's side that has been stopped (another run took the page) lets
// its instance wait for good and draws nothing more.
/** @param {Results} results */
function pageFor(results) {
  const page = {
    stopped: false,
    /** @param {number} ms */
    wait(ms) {
      if (page.stopped) return new Promise(() => {});
      return new Promise(resolve => {
        const timer = setTimeout(() => {
          sleeper = null;
          resolve(undefined);
        }, Math.ceil(ms));
        sleeper = {resolve: () => resolve(undefined), timer};
      });
    },
    // rgba: the rows of the rectangle at (x, y), one after another.
    /** @param {Uint8Array} rgba @param {number} x @param {number} y @param {number} w @param {number} h */
    draw(rgba, x, y, w, h) {
      if (page.stopped) return;
      // The program's memory is an ArrayBuffer (no threads, so never shared).
      const pixels = new Uint8ClampedArray(/** @type {ArrayBuffer} */ (rgba.buffer), rgba.byteOffset,
                                           rgba.length);
      context.putImageData(new ImageData(pixels, w, h), x, y);
      if (!body.dataset.firstDrawMs) body.dataset.firstDrawMs = performance.now().toFixed(1);
    },
    /** @param {string} line */
    textLine(line) {
      if (!page.stopped) showMessage(line);
    },
    /** @param {number} code */
    ended(code) {
      if (page.stopped) return;
      program = null;
      body.dataset.exitCode = String(code);
      endOverlay.hidden = false;
      setState('ended');
      results.ended();
      byId('restart').focus();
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

/** Starts the program afresh, the run before it stopped.
 * @param {Results} results */
export async function run(results) {
  if (current) current.stopped = true;
  if (sleeper) clearTimeout(sleeper.timer);
  sleeper = current = program = null;
  endOverlay.hidden = true;
  messages.hidden = true;
  messages.textContent = '';
  delete body.dataset.exitCode;
  setState('loading');
  const page = current = pageFor(results);
  // Whatever goes wrong before the program runs, or while it starts,
  // ends the page with its message.
  /** @param {any} e */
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
    if (typeof globalThis.createAlgo !== 'function') throw new Error('Не удалось загрузить algo.js');
  } catch (e) {
    fail(e);
    return;
  }
  const args = [];
  if (params.has('clock')) args.push('--clock', params.get('clock') || '');
  if (keys) args.push('--keys', KEYS_FILE);
  args.push(...results.arguments(), ...names.args);
  setState('running');
  const settings = {
    arguments: args,
    page,
    /** @param {string} line */
    print: line => console.log(line),
    printErr: showMessage,
    // An end before the program took the page (a bad ?clock= or key
    // script) comes here; later ends come through page.ended. The runtime
    // also passes here when the program first suspends in a wait: that is
    // no end.
    /** @param {number} code @param {unknown} toThrow */
    quit(code, toThrow) {
      if (body.dataset.state === 'running' && !sleeper) page.ended(code);
      throw toThrow;
    },
    /** @param {WebAssembly.Imports} imports @param {(i: WebAssembly.Instance, m: WebAssembly.Module) => void} receive */
    instantiateWasm(imports, receive) {
      loaded.then(files => {
        res = files.res;
        return WebAssembly.instantiate(files.compiled, imports)
            .then(instance => ({instance, compiled: files.compiled}));
      }).then(({instance, compiled}) => receive(instance, compiled), fail);
      return {};
    },
    onAbort: fail,
    preRun: [/** @param {any} m */ m => {
      if (res) m.FS.writeFile('algo.res', res);
      if (keys) m.FS.writeFile(KEYS_FILE, keys.text);
      if (names.roster) m.FS.writeFile(ROSTER_FILE, names.roster);
    }],
  };
  let instance;
  try {
    instance = await globalThis.createAlgo(settings);
  } catch (e) {
    fail(e);
    return;
  }
  if (body.dataset.state === 'running' && !page.stopped) program = instance;
}

/** A key script opened from disk, played by the next run.
 * @param {Uint8Array} text */
export function chooseKeys(text) {
  chosenKeys = {text};
}

/** @param {() => void} listener called when the page's state changes */
export function onState(listener) {
  stateChanged = listener;
}

/** Hands a key to the program: 0 not its key, 1 taken, 2 toggle fullscreen.
 * @param {string} code @param {string} key @param {number} modifiers */
export function sendKey(code, key, modifiers) {
  if (!program || body.dataset.state !== 'running') return 0;
  const text = program._algo_key_text();
  for (const [offset, s] of /** @type {[number, string][]} */ ([[0, code], [64, key]])) {
    const bytes = encoder.encode(s).subarray(0, 63);
    program.HEAPU8.set(bytes, text + offset);
    program.HEAPU8[text + offset + bytes.length] = 0;
  }
  const result = program._algo_key_down(modifiers);
  if (result === 1) wake();
  return result;
}
