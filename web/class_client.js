// The page in a class (?class=CODE, served by algo-class; docs/class-server.md):
// each result and judged answer gets an id, goes into an outbox in the
// browser's storage first, then to the class server; what it has not
// acknowledged is sent again later, also at the next visit. Its own bundle,
// loaded by the page's results only with ?class=, which hands it the lines
// through globalThis.AlgoClass.
// @ts-check
import * as box from './class_outbox.js';

// The browser's side: storage, requests, the status line.
const code = new URLSearchParams(location.search).get('class') || '';
const SEND = 'api/send?class=' + encodeURIComponent(code);
const KEY = {device: 'algo.class.device', seq: 'algo.class.seq', outbox: 'algo.class.outbox'};
const PRESENCE_MS = 20000;
const TIMEOUT_MS = 10000;

const read = (key, otherwise) => {
  try {
    const value = JSON.parse(localStorage.getItem(key));
    return value ?? otherwise;
  } catch (e) {
    return otherwise;
  }
};
const write = (key, value) => {
  try {
    localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch (e) {
    return false;
  }
};
let device = read(KEY.device, '');
if (!box.validDevice(device)) {
  device = box.newDevice(Math.random);
  write(KEY.device, device);
}
// Read again at each id: another tab of the page counts on the same device.
function nextId() {
  const seq = (Number(read(KEY.seq, 0)) || 0) + 1;
  write(KEY.seq, seq);
  return device + '-' + seq;
}
const outbox = () => {
  const events = read(KEY.outbox, []);
  return Array.isArray(events) ? events : [];
};

// --- the status line under the screen --------------------------------------
const status = document.createElement('span');
status.id = 'class-status';
status.setAttribute('role', 'status');
(document.getElementById('bar') || document.body).prepend(status);
let resultsSent = false;
function show(state) {
  const waiting = outbox().filter(e => e.ev === 'result').length;
  const texts = {
    ready: 'Класс: результаты будут отправлены учителю',
    sending: 'Класс: отправляю…',
    sent: resultsSent ? 'Класс: отправлено' : 'Класс: есть связь с учителем',
    offline: 'Нет связи с учителем — результаты сохранены и будут отправлены' +
        (waiting ? ` (ждут отправки: ${waiting})` : ''),
    // A wrong code, or a lesson the teacher has ended.
    refused: 'Класс: учитель сейчас не принимает результаты — они сохранены в этом браузере',
  };
  status.textContent = texts[state];
  status.dataset.state = state;
}

// --- sending -----------------------------------------------------------------
let pupil = new URLSearchParams(location.search).get('pupil') || '';
let part = '';
let busy = false, failures = 0, retry = 0, lastSent = 0;

function body(events) {
  return JSON.stringify({device, computer: 'браузер', events});
}
function presence() {
  if (!pupil) return [];
  const here = {id: nextId(), ev: 'here', pupil};
  if (part) here.part = part;
  return [here];
}
function later() {
  clearTimeout(retry);
  retry = setTimeout(send, box.backoffMs(++failures, Math.random));
}

// One request at a time.
async function send({here = false} = {}) {
  // What arrives meanwhile stays in the outbox for the request after it.
  if (busy) return;
  clearTimeout(retry);
  const waiting = outbox();
  const events = box.batch(waiting, here || !waiting.length ? presence() : []);
  if (!events.length) return;
  busy = true;
  lastSent = Date.now();
  show('sending');
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), TIMEOUT_MS);
  let answer = null, refused = false;
  try {
    const response = await fetch(SEND, {
      method: 'POST', headers: {'Content-Type': 'application/json'}, body: body(events),
      signal: abort.signal, cache: 'no-store',
    });
    refused = response.status === 403;
    if (response.ok) answer = await response.json();
  } catch (e) {
    answer = null;
  }
  clearTimeout(timer);
  busy = false;
  if (answer && Array.isArray(answer.ack)) {
    write(KEY.outbox, box.acknowledged(outbox(), answer.ack));
    // What the server did not acknowledge waits as after a failure.
    const sent = events.filter(e => e.ev !== 'here');
    if (sent.every(e => answer.ack.includes(e.id))) {
      failures = 0;
      if (sent.some(e => e.ev === 'result')) resultsSent = true;
      if (outbox().length) {
        send();
      } else {
        show('sent');
      }
      return;
    }
  }
  show(refused ? 'refused' : 'offline');
  later();
}

// The program's line, after the page kept it as it does without a class.
function report(text) {
  let line;
  try {
    line = JSON.parse(text);
  } catch (e) {
    return;
  }
  if (line.pupil) pupil = line.pupil;
  if (line.part) part = line.part;
  if (line.ev === 'pupil' && pupil) send({here: true});
  const event = box.eventOf(line, null, pupil);
  if (!event) return;
  event.id = nextId();
  if (!write(KEY.outbox, box.added(outbox(), event))) console.warn('Результат не сохранён для учителя');
  // Answers wait for the next request: one request a result.
  if (line.ev === 'result') send();
}

// Whatever a closed page left, and presence while the page is seen.
show('ready');
send({here: true});
setInterval(() => {
  if (document.visibilityState === 'visible' && !busy && Date.now() - lastSent >= PRESENCE_MS)
    send({here: true});
}, PRESENCE_MS / 4);
addEventListener('online', () => {
  failures = 0;
  send();
});
// A closing page cannot wait for the answer: what it sends stays in the
// outbox until a later visit hears it was kept.
addEventListener('pagehide', () => {
  const events = box.batch(outbox());
  if (!events.length) return;
  const data = body(events);
  const blob = new Blob([data], {type: 'application/json'});
  if (navigator.sendBeacon && navigator.sendBeacon(SEND, blob)) return;
  fetch(SEND, {method: 'POST', headers: {'Content-Type': 'application/json'}, body: data,
               keepalive: true}).catch(() => {});
});

globalThis.AlgoClass = {report, device: () => device};
