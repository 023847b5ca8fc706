// The class client's outbox (class_client.js), its rules pure: ids of the
// device, the events the server takes, what is kept, sent and sent again
// (tests/web/class_outbox.test.mjs).
// @ts-check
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

export {newDevice, validDevice, eventOf, added, acknowledged, batch, backoffMs, KEEP};
