// A small stand-in of the class server for the teacher page's tests, as
// docs/class-server.md describes it: the site's files, the pupils' send and
// roster, and the teacher's info, QR code, journal, event stream and stop.
// On 127.0.0.1 only, on a port the system picks or the one asked for. With a
// journal file it keeps the lines and the ids written there, so that a
// stand-in killed and started again goes on as the real server does; run as
// a program it takes the real server's command line (the lesson test kills it):
//   node class_standin.mjs --no-browser --port N --code CODE --key KEY
//        --journal FILE --site DIR [--roster FILE]
import {appendFileSync, existsSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve} from 'node:path';

import {webModule} from './generated.mjs';

const AlgoJournal = await webModule('journal.js');

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
               '.css': 'text/css; charset=utf-8', '.svg': 'image/svg+xml', '.png': 'image/png'};

export async function startStandIn({site, code = 'ABC234', key = '0123456789abcdef0123456789abcdef',
                                    roster = [], port = 0, journal = null}) {
  const root = resolve(site);
  const ids = journal && journal + '.ids';
  if (journal && !existsSync(journal)) writeFileSync(journal, AlgoJournal.format([]));
  // journal lines without their ends
  const lines = journal ? readFileSync(journal, 'utf8').split('\r\n').slice(1).filter(Boolean) : [];
  const written = new Set(ids && existsSync(ids) ? readFileSync(ids, 'utf8').split('\n') : []);
  const streams = new Set();
  const here = new Map();  // pupil -> {pupil, computer, part, last}
  let stopped = false;

  const send = (res, status, body, type = 'application/json; charset=utf-8') => {
    res.writeHead(status, {'content-type': type, 'cache-control': 'no-store'});
    res.end(typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body));
  };
  const event = (res, name, data) => res.write(`event: ${name}\ndata: ${data}\n\n`);
  const presence = () => JSON.stringify({pupils: [...here.values()]});
  const toAll = (name, data) => {
    for (const res of streams) event(res, name, data);
  };

  function accept(body) {
    const ack = [];
    for (const e of body.events) {
      ack.push(e.id);
      if (written.has(e.id)) continue;
      written.add(e.id);
      const seen = here.get(e.pupil) || {pupil: e.pupil, computer: body.computer};
      seen.part = e.part;
      here.set(e.pupil, seen);
      if (e.ev === 'result') {
        seen.last = e.time;
        const text = AlgoJournal.format([AlgoJournal.rowOf({
          ...e, computer: body.computer, caption: `Алгоритмы. Часть ${e.part.slice(4)}`})]);
        const line = text.split('\r\n')[1];
        lines.push(line);
        if (journal) appendFileSync(journal, line + '\r\n');
        toAll('line', line);
      }
      // After the line: a stand-in killed between the two writes the line again, not never.
      if (ids) appendFileSync(ids, e.id + '\n');
    }
    toAll('presence', presence());
    return {ack};
  }

  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const path = url.pathname;
    if (path.startsWith('/api/teacher/')) {
      if (url.searchParams.get('key') !== key) return send(res, 403, {error: 'forbidden'});
      const what = path.slice('/api/teacher/'.length);
      if (what === 'info')
        return send(res, 200, {address: `http://127.0.0.1:${server.address().port}/?class=${code}`, code,
                               lan: false, journal: 'class-2027-01-15.csv'});
      if (what === 'qr.svg')
        return send(res, 200, '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4">' +
                                  '<path d="M0 0h2v2H0zM2 2h2v2H2z"/></svg>', 'image/svg+xml');
      if (what === 'journal.csv')
        return send(res, 200, '\uFEFF' + [AlgoJournal.HEADER.join(';'), ...lines].join('\r\n') + '\r\n',
                    'text/csv; charset=utf-8');
      if (what === 'events') {
        res.writeHead(200, {'content-type': 'text/event-stream', 'cache-control': 'no-store'});
        for (const line of lines) event(res, 'line', line);
        event(res, 'presence', presence());
        streams.add(res);
        req.on('close', () => streams.delete(res));
        return;
      }
      if (what === 'stop' && req.method === 'POST') {
        stopped = true;
        for (const s of streams) s.end();
        return send(res, 200, {stopped: true});
      }
      return send(res, 404, {error: 'not found'});
    }
    if (path === '/api/roster')
      return url.searchParams.get('class') === code ? send(res, 200, {roster}) : send(res, 403, {error: 'code'});
    if (path === '/api/send' && req.method === 'POST') {
      if (url.searchParams.get('class') !== code || stopped) return send(res, 403, {error: 'code'});
      const chunks = [];
      req.on('data', c => chunks.push(c));
      req.on('end', () => {
        try {
          send(res, 200, accept(JSON.parse(Buffer.concat(chunks).toString())));
        } catch {
          send(res, 400, {error: 'bad json'});
        }
      });
      return;
    }
    const file = normalize(join(root, decodeURIComponent(path === '/' ? '/index.html' : path)));
    try {
      if (!file.startsWith(root + '/') || !statSync(file).isFile()) throw new Error('no file');
      return send(res, 200, readFileSync(file), TYPES[extname(file)] || 'application/octet-stream');
    } catch {
      return send(res, 404, {error: 'not found'});
    }
  });
  await new Promise(r => server.listen(port, '127.0.0.1', r));
  return {
    port: server.address().port, code, key, lines, get stopped() { return stopped; },
    async close() {
      for (const s of streams) s.end();
      await new Promise(r => server.close(r));
    },
  };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const option = name => {
    const at = process.argv.indexOf(name);
    return at > 0 ? process.argv[at + 1] : undefined;
  };
  const roster = option('--roster');
  await startStandIn({
    site: option('--site'), code: option('--code'), key: option('--key'), journal: option('--journal'),
    port: Number(option('--port')),
    roster: roster ? readFileSync(roster, 'utf8').split('\n').filter(Boolean) : [],
  });
}
