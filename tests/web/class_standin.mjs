// A small stand-in for the class server (docs/class-server.md) while the real
// one is not built: the same command line, the pupils' and the teacher's
// requests, each result id written once into the journal (ids kept beside it,
// so a restart changes nothing). Not hardened: for the page's tests only.
// Usage: node class_standin.mjs --no-browser --port N --code CODE --key KEY
//        --journal FILE --site DIR [--roster FILE]
import {appendFileSync, existsSync, readFileSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import vm from 'node:vm';
import serveStatic from 'serve-static';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
vm.runInThisContext(readFileSync(join(root, 'web/journal.js'), 'utf8'));
const {AlgoJournal} = globalThis;

const option = name => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const [port, code, key, journal, site] =
    ['--port', '--code', '--key', '--journal', '--site'].map(option);
const roster = option('--roster') ? readFileSync(option('--roster'), 'utf8').split('\n').filter(Boolean) : [];
const idsFile = journal + '.ids';
const written = new Set(existsSync(idsFile) ? readFileSync(idsFile, 'utf8').split('\n') : []);
if (!existsSync(journal)) writeFileSync(journal, AlgoJournal.format([]));
const CAPTIONS = Object.fromEntries([1, 2, 3, 4, 5, 6].map(n => ['part' + n, 'Алгоритмы. Часть ' + n]));

const streams = new Set();
const presence = new Map();  // device → {pupil, computer, part, last}
const journalLines = () => readFileSync(journal, 'utf8').split('\r\n').slice(1).filter(Boolean);
function broadcast(event, data) {
  for (const s of streams) s.write(`event: ${event}\ndata: ${data}\n\n`);
}
const presenceData = () => JSON.stringify({pupils: [...presence.values()]});

const json = (response, status, value) => {
  response.writeHead(status, {'Content-Type': 'application/json; charset=utf-8'});
  response.end(JSON.stringify(value));
};

function accept(body) {
  const ack = [];
  for (const e of body.events) {
    ack.push(e.id);
    presence.set(body.device, {pupil: e.pupil, computer: body.computer, part: e.part || '',
                               last: e.time || ''});
    if (e.ev !== 'result' || written.has(e.id)) continue;
    const line = AlgoJournal.format([AlgoJournal.rowOf({...e, caption: CAPTIONS[e.part],
                                                        computer: body.computer})])
        .split('\r\n')[1];
    appendFileSync(journal, line + '\r\n');
    appendFileSync(idsFile, e.id + '\n');
    written.add(e.id);
    broadcast('line', line);
  }
  broadcast('presence', presenceData());
  return {ack};
}

const files = serveStatic(site, {fallthrough: false, cacheControl: false});
const server = createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  const teacher = url.pathname.startsWith('/api/teacher/');
  if (teacher && url.searchParams.get('key') !== key) return json(response, 403, {error: 'key'});
  if (url.pathname.startsWith('/api/') && !teacher && url.searchParams.get('class') !== code)
    return json(response, 403, {error: 'class'});
  if (url.pathname === '/api/roster') return json(response, 200, {roster});
  if (url.pathname === '/api/send' && request.method === 'POST') {
    let text = '';
    request.on('data', chunk => text += chunk);
    request.on('end', () => {
      let body;
      try {
        body = JSON.parse(text);
      } catch (e) {
        return json(response, 400, {error: 'json'});
      }
      json(response, 200, accept(body));
    });
    return;
  }
  if (url.pathname === '/api/teacher/info')
    return json(response, 200, {address: `http://127.0.0.1:${port}/?class=${code}`, code, lan: false,
                                journal});
  if (url.pathname === '/api/teacher/journal.csv') {
    response.writeHead(200, {'Content-Type': 'text/csv; charset=utf-8'});
    return response.end(readFileSync(journal));
  }
  if (url.pathname === '/api/teacher/events') {
    response.writeHead(200, {'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache'});
    for (const line of journalLines()) response.write(`event: line\ndata: ${line}\n\n`);
    response.write(`event: presence\ndata: ${presenceData()}\n\n`);
    streams.add(response);
    request.on('close', () => streams.delete(response));
    return;
  }
  files(request, response, error => {
    response.writeHead(error?.statusCode || 500, {'Content-Type': 'text/plain'});
    response.end('no\n');
  });
});
server.listen(Number(port), '127.0.0.1', () => console.log(`listening on ${port}`));
