// The local server (web/serve.mjs) under hostile requests: it serves only
// the folder it was given, survives any escape, and binds this computer
// alone unless asked otherwise.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../web/serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const work = mkdtempSync(join(tmpdir(), 'algo-serve-'));
const site = join(work, 'site');
let server, port;

before(async () => {
  mkdirSync(site);
  mkdirSync(join(work, 'site-private'));
  writeFileSync(join(site, 'index.html'), '<!doctype html>');
  writeFileSync(join(site, 'algo.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(join(site, 'demo.keys'), 'Esc\n');
  writeFileSync(join(work, 'site-private', 'secret.txt'), 'secret');
  writeFileSync(join(work, 'secret.txt'), 'secret');
  server = await serve(site);
  port = server.address().port;
});
after(() => {
  server?.close();
  rmSync(work, {recursive: true, force: true});
});

// A raw request (no client-side normalising of the path).
function get(path, host = '127.0.0.1') {
  return new Promise((resolve, reject) => {
    const r = request({host, port, path, method: 'GET'}, response => {
      let body = '';
      response.on('data', d => body += d);
      response.on('end', () => resolve({status: response.statusCode, type: response.headers['content-type'], body}));
    });
    r.on('error', reject);
    r.setTimeout(2000, () => r.destroy(new Error(`no answer to ${path}`)));
    r.end();
  });
}

test('the site is served, the WebAssembly as application/wasm', async () => {
  for (const [path, type] of [['/', /^text\/html/], ['/index.html', /^text\/html/],
                              ['/algo.wasm', /^application\/wasm$/], ['/demo.keys', /^text\/plain/]]) {
    const got = await get(path);
    assert.equal(got.status, 200, path);
    assert.match(got.type, type, path);
  }
  assert.equal((await get('/missing.js')).status, 404);
});

test('escapes and paths out of the folder are refused, and the server goes on', async () => {
  const cases = [
    '/%E0%A4%A',                      // a malformed escape
    '/%',                             // a lone percent sign
    '/..%2Fsite-private/secret.txt',  // a sibling folder whose name starts with the site's
    '/..%2fsecret.txt',
    '/%2e%2e/secret.txt',
    '/../secret.txt',
    '/site/..%2F..%2Fsecret.txt',
    '/%00index.html',
  ];
  for (const path of cases) {
    const got = await get(path);
    assert.ok(got.status >= 400 && got.status < 500, `${path}: status ${got.status}`);
    assert.doesNotMatch(got.body, /secret/, path);
  }
  assert.equal((await get('/index.html')).status, 200, 'still serving after them');
});

test('the command line binds this computer only, and every address with --lan', async () => {
  async function start(...args) {
    const child = spawn(process.execPath, [join(root, 'web/serve.mjs'), site, '0', ...args]);
    let out = '';
    child.stdout.on('data', d => out += d);
    // The last line it prints once it listens.
    const last = /Ctrl\+C\.\n/;
    for (let i = 0; i < 200 && !last.test(out); ++i) await new Promise(r => setTimeout(r, 25));
    return {child, out: () => out};
  }
  const local = await start();
  const lan = await start('--lan');
  try {
    assert.match(local.out(), /^Сайт из папки .* открыт по адресу http:\/\/127\.0\.0\.1:\d+\/\n.*только этот компьютер.*\n$/);
    assert.doesNotMatch(local.out(), /Внимание|учеников/);
    assert.match(lan.out(), /^Сайт из папки .* открыт по адресу http:\/\/127\.0\.0\.1:\d+\//);
    assert.match(lan.out(), /^Внимание: .*любого компьютера этой сети.*$/m);
    // The listening sockets, as the system sees them.
    const listening = (pid) => new Promise(resolve => {
      const ss = spawn('ss', ['-Hltnp']);
      let text = '';
      ss.stdout.on('data', d => text += d);
      ss.on('error', () => resolve(null));
      ss.on('close', () => resolve(text.split('\n').filter(l => l.includes(`pid=${pid},`))));
    });
    const localSockets = await listening(local.child.pid);
    const lanSockets = await listening(lan.child.pid);
    if (localSockets !== null) {
      assert.ok(localSockets.length > 0 && localSockets.every(l => /\s127\.0\.0\.1:\d+\s/.test(l)),
                localSockets.join('\n'));
      assert.ok(lanSockets.length > 0 && lanSockets.every(l => /\s0\.0\.0\.0:\d+\s/.test(l)),
                lanSockets.join('\n'));
    }
  } finally {
    local.child.kill();
    lan.child.kill();
  }
});
