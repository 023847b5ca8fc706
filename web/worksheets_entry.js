// The worksheets page's bundle: the classic worksheets.js with the names it
// reads from globalThis.
// @ts-check
import './page/globals.js';
import './worksheets.js';
