// The program's page: loads the program and runs it (loader.js), hands it
// the keys (keys.js), keeps its screen 4:3 (layout.js), goes fullscreen
// (fullscreen.js) and keeps its results (results.js).
// @ts-check
import {byId} from './dom.js';
import {toggleFullscreen, updateHint} from './fullscreen.js';
import {fillPad, listenKeys} from './keys.js';
import {layout} from './layout.js';
import {chooseKeys, onState, run, sendKey} from './loader.js';
import {results} from './results.js';

const body = document.body;
const stage = byId('stage');
const frame = byId('frame');
const canvas = byId('screen');
const pad = byId('pad');
const startOverlay = byId('start');
const hint = byId('hint');
const fullscreenHint = byId('fullscreen-hint');
const restart = () => run(results);
const fit = () => layout(stage, frame, pad);
const fullscreen = () => toggleFullscreen(stage);

// --- focus: the start overlay until the screen has the keys -----------------
function updateStartOverlay() {
  const focused = document.hasFocus() && document.activeElement === canvas;
  startOverlay.hidden = focused || body.dataset.state !== 'running';
}
onState(updateStartOverlay);
startOverlay.addEventListener('pointerdown', e => {
  e.preventDefault();
  canvas.focus();
  updateStartOverlay();
});
startOverlay.addEventListener('click', () => canvas.focus());
for (const [target, name] of /** @type {[EventTarget, string][]} */ (
  [[canvas, 'focus'], [canvas, 'blur'], [window, 'focus'], [window, 'blur']]))
  target.addEventListener(name, () => queueMicrotask(updateStartOverlay));
byId('restart').addEventListener('click', () => {
  restart();
  canvas.focus();
});
// «Открыть сценарий…»: a key script from disk (a demo on a stick) plays
// from the start, with ?clock= as given.
const keysFile = /** @type {HTMLInputElement} */ (byId('keys-file'));
byId('open-keys').addEventListener('click', () => keysFile.click());
keysFile.addEventListener('change', async () => {
  const file = keysFile.files && keysFile.files[0];
  if (!file) return;
  chooseKeys(new Uint8Array(await file.arrayBuffer()));
  keysFile.value = '';
  restart();
  canvas.focus();
});

// --- keys, fullscreen, the pad and the layout -------------------------------
listenKeys(canvas, sendKey, fullscreen);
byId('fullscreen').addEventListener('click', () => {
  fullscreen();
  canvas.focus();
});
document.addEventListener('fullscreenchange', () => {
  updateHint(hint, fullscreenHint);
  fit();
  canvas.focus();
});
fillPad(pad, canvas, sendKey);
byId('pad-toggle').addEventListener('click', () => {
  pad.hidden = !pad.hidden;
  fit();
  canvas.focus();
});
new ResizeObserver(fit).observe(stage);
window.addEventListener('resize', fit);

updateHint(hint, fullscreenHint);
fit();
canvas.focus();
restart();

// --- offline ---------------------------------------------------------------
// The served site keeps itself for visits with no network (web/sw.js); a
// page from disk has no service worker.
// A moment after the load (which may be over when the page's scripts come
// packed), so that keeping the files does not slow the start.
// The tab's icon waits as well: the menu needs none of it.
const keepSite = () => setTimeout(() => {
  const icon = /** @type {HTMLLinkElement | null} */ (document.querySelector('link[data-later]'));
  if (icon) icon.href = icon.dataset.later || '';
  if ('serviceWorker' in navigator && !globalThis.ALGO_EMBEDDED && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(() => {});
}, 1000);
if (document.readyState === 'complete') keepSite();
else addEventListener('load', keepSite);
