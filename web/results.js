// The teacher's results page: journals chosen or dropped are read here, on
// this computer, and shown as the class table (results_table.js).
// @ts-check
import * as journal from './journal.js';
import * as classTable from './results_table.js';

const sources = [];  // {name, rows, bad, note, refused}
// The page's own elements, of several kinds (inputs, buttons, links).
/** @type {(id: string) => any} */
const $ = id => document.getElementById(id);
/**
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag @param {Record<string, string | number>} [attributes] @param {string} [text]
 */
const element = (tag, attributes = {}, text = '') => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
  if (text !== '') e.textContent = text;
  return e;
};
let rows = [];
const view = classTable.view(shown => {
  const bad = sources.reduce((n, s) => n + s.bad, 0);
  const refused = sources.filter(s => s.refused).length;
  $('summary').textContent = sources.length === 0 ? 'Журналы ещё не выбраны.'
      : `Журналов: ${sources.length}, результатов: ${shown.rows}, учеников: ${shown.pupils}` +
          (bad ? `, пропущено испорченных строк: ${bad}` : ', испорченных строк нет') +
          (refused ? `; не прочитано файлов: ${refused} (см. ниже)` : '') + '.';
});

// A journal is UTF-8 as the program writes it; an older spreadsheet saves
// it in Windows-1251, read as such when its header says so.
function decode(bytes) {
  try {
    return {text: new TextDecoder('utf-8', {fatal: true}).decode(bytes)};
  } catch {
    const text = new TextDecoder('windows-1251').decode(bytes);
    if (text.replace(/^\uFEFF/, '').startsWith(journal.HEADER.slice(0, 2).join(journal.SEPARATOR)))
      return {text, note: 'прочитан в кодировке Windows-1251'};
    return {text: null, note: 'не прочитан: файл не в UTF-8 и без заголовка журнала (сохраните его в UTF-8)'};
  }
}

function draw() {
  rows = classTable.unique(sources.map(s => s.rows));
  view.setRows(rows);
  view.draw();
  $('sources').replaceChildren(...sources.map(s => element(
      'li', {}, `${s.name}: ` + (s.refused ? s.note : `результатов ${s.rows.length}` +
          (s.bad ? `, испорченных строк ${s.bad}` : '') + (s.note ? `, ${s.note}` : '')))));
  for (const id of ['print', 'merge', 'forget']) $(id).disabled = sources.length === 0;
}

async function add(files) {
  for (const file of files) {
    const {text, note} = decode(new Uint8Array(await file.arrayBuffer()));
    if (text === null) {
      sources.push({name: file.name, rows: [], bad: 0, note, refused: true});
      continue;
    }
    const {rows, bad} = journal.parse(text);
    sources.push({name: file.name, rows, bad, note});
  }
  draw();
}

$('files').addEventListener('change', e => {
  add([...e.target.files]);
  e.target.value = '';
});
for (const name of ['dragenter', 'dragover'])
  document.addEventListener(name, e => {
    e.preventDefault();
    document.body.classList.add('dropping');
  });
document.addEventListener('dragleave', e => {
  if (!e.relatedTarget) document.body.classList.remove('dropping');
});
document.addEventListener('drop', e => {
  e.preventDefault();
  document.body.classList.remove('dropping');
  add([...e.dataTransfer.files]);
});
$('print').addEventListener('click', () => print());
$('merge').addEventListener('click', () => {
  const blob = new Blob([journal.format(rows)], {type: 'text/csv;charset=utf-8'});
  const link = element('a', {href: URL.createObjectURL(blob), download: 'algo-class.csv'});
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
$('forget').addEventListener('click', () => {
  sources.length = 0;
  draw();
});
draw();
