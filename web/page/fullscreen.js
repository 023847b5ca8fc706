// Fullscreen: into it and out, Esc kept for the program where the browser
// lets a page lock it, and the hint of the keys that leave it.
// @ts-check

/** @type {{lock(keys: string[]): Promise<void>} | undefined} */
const keyboard = /** @type {any} */ (navigator).keyboard;
const keyboardLock = keyboard && keyboard.lock;

/** @param {HTMLElement} stage */
export async function toggleFullscreen(stage) {
  if (document.fullscreenElement) {
    await document.exitFullscreen().catch(() => {});
    return;
  }
  await stage.requestFullscreen({navigationUI: 'hide'}).catch(() => {});
  // Esc is the program's key: keep it from leaving fullscreen where we may.
  if (document.fullscreenElement && keyboard && keyboardLock)
    await keyboard.lock(['Escape']).catch(() => {});
}

// The keys of fullscreen only where there is a keyboard: phones and tablets
// point with a finger and cannot hover.
const withKeys = !matchMedia('(hover: none), (pointer: coarse)').matches;
const leaving = keyboardLock
    ? 'Выйти из полноэкранного режима: F11, Alt+Enter или удерживать Esc.'
    : 'Выйти из полноэкранного режима: F11 или Alt+Enter (Esc тоже выходит; ' +
        'Esc для программы — на экранных клавишах).';
let hintTimer = 0;
/** The bar's hint, and in fullscreen (the bar gone) how to leave, for a moment.
 * @param {HTMLElement} hint @param {HTMLElement} fullscreenHint */
export function updateHint(hint, fullscreenHint) {
  hint.textContent = 'Во весь экран и обратно: F11 или Alt+Enter.';
  hint.title = leaving;
  hint.hidden = !withKeys;
  fullscreenHint.textContent = leaving;
  fullscreenHint.hidden = !document.fullscreenElement || !withKeys;
  clearTimeout(hintTimer);
  if (document.fullscreenElement) hintTimer = setTimeout(() => fullscreenHint.hidden = true, 5000);
}
