// The teacher's live page, served by the class server (docs/class-server.md):
// the address and QR code the pupils join by, who is connected, and the class
// table of the results page filled from the server's event stream.
// @ts-check
import * as csv from './journal.js';
import * as classTable from './results_table.js';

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
const key = new URLSearchParams(location.hash.slice(1)).get('key') || '';
const api = name => `api/teacher/${name}?key=${encodeURIComponent(key)}`;
const view = classTable.view(shown => {
  $('summary').textContent = `Результатов: ${shown.rows}, учеников: ${shown.pupils}.`;
});
let lines = [], presence = [], stream = null, pending = false, journal = '';
const status = text => $('status').textContent = text;

// Many lines come at once (the whole journal at the start): drawn once.
function redraw() {
  if (pending) return;
  pending = true;
  requestAnimationFrame(() => {
    pending = false;
    view.setRows(classTable.unique([lines]));
    view.setPresence(presence);
    view.draw();
    $('here-count').textContent = String(presence.length);
    $('here').replaceChildren(...presence.map(p => {
      const li = element('li', {}, p.pupil);
      const where = /^part\d$/.test(p.part || '') ? 'Часть ' + p.part.slice(4) : 'в меню';
      const last = view.lastResultOf(p.pupil);
      li.appendChild(element('span', {class: 'where'},
                             ` — ${where}${p.computer ? ', ' + p.computer : ''}` +
                                 (last ? `; последний результат: ${last}` : '') + (p.last ? ` (${p.last})` : '')));
      return li;
    }));
  });
}

function listen() {
  stream = new EventSource(api('events'));
  // Each connection begins with the whole journal again.
  stream.addEventListener('open', () => {
    lines = [];
    status('');
  });
  stream.addEventListener('line', e => {
    lines.push(...csv.parse(e.data).rows);
    redraw();
  });
  stream.addEventListener('presence', e => {
    try {
      const pupils = JSON.parse(e.data).pupils;
      presence = Array.isArray(pupils) ? pupils.filter(p => p && typeof p.pupil === 'string') : [];
    } catch {
      presence = [];
    }
    redraw();
  });
  stream.addEventListener('error', () => {
    if (stream.readyState !== EventSource.CLOSED) status('Нет связи с сервером урока, соединяюсь снова…');
    else status('Сервер урока не отвечает. Запущен ли algo-class?');
  });
}

async function start() {
  if (!key) {
    status('В адресе страницы нет ключа учителя. Откройте страницу, которую открыл algo-class.');
    return;
  }
  let info;
  try {
    const answer = await fetch(api('info'), {cache: 'no-store'});
    if (!answer.ok) throw new Error(String(answer.status));
    info = await answer.json();
  } catch (e) {
    status(e.message === '403' ? 'Ключ учителя не подходит: откройте страницу, которую открыл algo-class.'
                               : 'Сервер урока не отвечает. Запущен ли algo-class?');
    return;
  }
  $('address').textContent = String(info.address || '').replace(/^https?:\/\//, '');
  $('code').textContent = String(info.code || '');
  $('qr').src = api('qr.svg');
  $('journal').href = api('journal.csv');
  journal = String(info.journal || 'class.csv');
  $('journal').download = journal;
  $('network').className = info.lan ? 'lan' : 'local';
  $('network').textContent = info.lan
      ? 'Сервер открыт для сети класса: ученики подключаются со своих компьютеров и планшетов.'
      : 'Сервер открыт только для этого компьютера: ученики с других компьютеров не подключатся ' +
          '(запустите урок для сети класса).';
  try {
    const answer = await fetch(`api/roster?class=${encodeURIComponent(info.code)}`, {cache: 'no-store'});
    if (answer.ok) view.setRoster((await answer.json()).roster.filter(n => typeof n === 'string'));
  } catch {
    // no class list: names sort by their last word
  }
  listen();
}

$('print').addEventListener('click', () => print());
$('stop').addEventListener('click', async () => {
  if (!confirm('Закончить урок? Ученики больше не смогут отправлять результаты.')) return;
  try {
    const answer = await fetch(api('stop'), {method: 'POST'});
    if (!answer.ok) throw new Error(String(answer.status));
  } catch {
    status('Урок не закончен: сервер не ответил.');
    return;
  }
  stream?.close();
  document.body.classList.add('ended');
  status(`Урок закончен. Журнал сохранён в файле ${journal}; результаты можно напечатать.`);
});
view.draw();
start();
