// The page's elements, which its HTML always has.
// @ts-check

/** @param {string} id */
export function byId(id) {
  const element = document.getElementById(id);
  if (!element) throw new Error('the page has no #' + id);
  return element;
}
