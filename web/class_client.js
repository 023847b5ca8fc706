// The page in a class (?class=CODE, served by algo-class; docs/class-server.md):
// each result and judged answer gets an id, goes into an outbox in the
// browser's storage first, then to the class server; what it has not
// acknowledged is sent again later, also at the next visit. Loaded by
// page_results.js only with ?class=; the outbox's rules are pure and under
// node as well (tests/web/class_outbox.test.mjs).
'use strict';
globalThis.AlgoClassOutbox = (() => {
  const DEVICE_LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  const BATCH = 100;  // events a request, and bytes of its body below
  const BODY_BYTES = 60 * 1024;
  const KEEP = 3000;  // events kept unsent at most; the oldest answers go first
  // The fields the server takes of each event; the program's lines carry more.
  const FIELDS = {
    result: ['part', 'stage', 'status', 'errors', 'grade', 'right', 'wrong', 'hints', 'seconds',
             'date', 'time'],
    answer: ['part', 'stage', 'n', 'right', 'date', 'time'],
  };

  // random(): numbers in [0, 1), Math.random or a test's own.
  function newDevice(random) {
    let id = '';
    for (let i = 0; i < 16; ++i) id += DEVICE_LETTERS[Math.floor(random() * DEVICE_LETTERS.length)];
    return id;
  }
  const validDevice = device => typeof device === 'string' && /^[A-Za-z0-9]{8,32}$/.test(device);

  // A line of the program as the server's event, or null when the server
  // takes no such line. The pupil is the one the page knows now.
  function eventOf(line, id, pupil) {
    const fields = FIELDS[line.ev];
    if (!fields) return null;
    const event = {id, ev: line.ev, pupil: (line.pupil || pupil || 'без имени').slice(0, 32)};
    for (const f of fields)
      if (line[f] !== undefined) event[f] = line[f];
    return event;
  }

  // The outbox with one more event; over KEEP, answers go before results.
  function added(outbox, event) {
    const all = [...outbox, event];
    if (all.length <= KEEP) return all;
    const answer = all.findIndex(e => e.ev === 'answer');
    all.splice(answer >= 0 ? answer : 0, 1);
    return all;
  }

  const acknowledged = (outbox, ack) => {
    const done = new Set(Array.isArray(ack) ? ack : []);
    return outbox.filter(e => !done.has(e.id));
  };

  // The first events of the outbox that fit one request, presence after them.
  function batch(outbox, extra = []) {
    const events = [];
    let bytes = 200;
    for (const e of [...outbox, ...extra]) {
      const size = new TextEncoder().encode(JSON.stringify(e)).length + 1;
      if (events.length === BATCH || (events.length && bytes + size > BODY_BYTES)) break;
      events.push(e);
      bytes += size;
    }
    return events;
  }

  // The wait before the try after `failures` failed ones: 1, 2, 4 … 30 s,
  // each from half to the whole of it, so that a room does not retry at once.
  function backoffMs(failures, random) {
    const full = Math.min(30000, 1000 * 2 ** Math.max(0, failures - 1));
    return Math.round(full * (0.5 + 0.5 * random()));
  }

  return {newDevice, validDevice, eventOf, added, acknowledged, batch, backoffMs, KEEP};
})();

// The browser's side: storage, requests, the status line.
globalThis.AlgoClass = (() => {
  if (typeof document === 'undefined') return null;
  const box = globalThis.AlgoClassOutbox;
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

  return {report, device: () => device};
})();
