// The screen's box: the largest 4:3 box in the stage, the pad beside or
// below it, whichever leaves the screen larger.
// @ts-check

const ASPECT = 4 / 3;

/** @param {number} w @param {number} h */
export function fit(w, h) {
  const width = Math.max(0, Math.min(w, h * ASPECT));
  return {w: Math.floor(width), h: Math.floor(width / ASPECT)};
}

/** @param {HTMLElement} stage @param {HTMLElement} frame @param {HTMLElement} pad */
export function layout(stage, frame, pad) {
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
