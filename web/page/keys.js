// The keys the page hands the program: the keyboard's on the canvas and
// the on-screen pad's for touch screens.
// @ts-check

/** @typedef {(code: string, key: string, modifiers: number) => number} SendKey */

/** The modifiers as the program takes them (src/platform/browser/).
 * @param {KeyboardEvent} e */
export function modifiersOf(e) {
  return (e.shiftKey ? 1 : 0) | (e.ctrlKey || e.metaKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 8 : 0);
}

/** @param {HTMLElement} canvas @param {SendKey} send @param {() => void} toggleFullscreen */
export function listenKeys(canvas, send, toggleFullscreen) {
  canvas.addEventListener('keydown', e => {
    if (e.isComposing) return;
    const result = send(e.code, e.key, modifiersOf(e));
    // Alt alone would open the browser's menus.
    if (result || e.key === 'Alt') e.preventDefault();
    if (result === 2 && !e.repeat) toggleFullscreen();
  });
  canvas.addEventListener('keyup', e => {
    if (e.key === 'Alt') e.preventDefault();
  });
}

// [label, KeyboardEvent.code, KeyboardEvent.key, extra class]
/** @type {[string, string, string, string?][]} */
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

/** The pad's buttons, shown at first on a touch screen.
 * @param {HTMLElement} pad @param {HTMLElement} canvas @param {SendKey} send */
export function fillPad(pad, canvas, send) {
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
      send(code, key, 0);
    });
    pad.appendChild(button);
  }
  const touch = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  pad.hidden = !touch;
}
