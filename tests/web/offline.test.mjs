// The site's service worker (web/sw.js) in chromium, on a copy of site/ served
// here with every response logged: a first visit keeps exactly the files it
// used, each sent once; a key script beside the page comes from the network,
// changed or not; a page still open when a new version takes over keeps its
// own version's files, whose cache goes once no page of it is open.
// Environment: ALGO_WEB_BUILD (default build-web/).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {launchChromium} from './chromium.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');

let scratch;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'algo-offline-'));
});
after(() => rmSync(scratch, {recursive: true, force: true}));

// A fresh copy of site/ served, a browser that allows service workers, and
// the log of what the server sent: [file, status].
async function setUp(name) {
  const site = join(scratch, name);
  cpSync(join(webBuild, 'site'), site, {recursive: true});
  const server = await serve(site);
  const log = [];
  server.on('request', (request, response) => response.on('finish', () => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1) || 'index.html';
    log.push([path, response.statusCode]);
  }));
  const browser = await launchChromium({serviceWorkers: 'allow'});
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {site, server, log, browser, url,
          async close() {
            await browser.close();
            server.closeAllConnections();
            server.close();
          }};
}

async function until(page, fn, arg, what) {
  for (let i = 0; i < 400; ++i) {
    if (await page.evaluate(fn, arg).catch(() => false)) return;
    await new Promise(r => setTimeout(r, 25));
  }
  assert.fail('timed out waiting for ' + what);
}

const versionOf = site => /"version":"(\w+)"/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1];
// The page under its worker, the worker's cache filled.
async function controlled(page, version) {
  await until(page, v => navigator.serviceWorker.controller !== null &&
                  caches.has('algo-' + v), version, 'the worker of ' + version);
}
const cachedFiles = (page, version) => page.evaluate(async v => {
  const keys = await (await caches.open('algo-' + v)).keys();
  return keys.map(r => new URL(r.url).pathname.slice(1)).sort();
}, version);
const text = (page, file) => page.evaluate(async f => (await fetch(f)).text(), file);

test('a first visit keeps exactly the files it used, each sent once', async () => {
  const s = await setUp('first');
  try {
    const page = await s.browser.context.newPage();
    await page.goto(s.url);
    await until(page, () => document.body.dataset.state === 'running', null, 'the program');
    const version = versionOf(s.site);
    await controlled(page, version);
    const used = await page.evaluate(() => performance.getEntriesByType('resource')
        .map(e => new URL(e.name)).filter(u => u.origin === location.origin)
        .map(u => u.pathname.slice(1)));
    const kept = await cachedFiles(page, version);
    assert.deepEqual(kept, [...new Set(['index.html', 'manifest.webmanifest', ...used])].sort());
    const sent = new Map();
    for (const [file, status] of s.log) if (status === 200) sent.set(file, (sent.get(file) || 0) + 1);
    assert.deepEqual([...sent].filter(([, n]) => n > 1), [], 'files sent twice');
    assert.deepEqual([...sent.keys()].filter(f => f !== 'sw.js' && !kept.includes(f) &&
                                                f !== 'icon-512.png'), [], 'files sent and not used');
  } finally {
    await s.close();
  }
});

test('a key script beside the page comes from the network, from the cache only without it', async () => {
  const s = await setUp('keys');
  try {
    writeFileSync(join(s.site, 'lesson.keys'), 'Enter wait 5\n');
    const page = await s.browser.context.newPage();
    await page.goto(s.url);
    await controlled(page, versionOf(s.site));
    await page.goto(s.url + '?keys=lesson.keys');
    assert.equal(await text(page, 'lesson.keys'), 'Enter wait 5\n');
    writeFileSync(join(s.site, 'lesson.keys'), 'Down Enter wait 5\n');
    for (const query of ['', '?again'])
      assert.equal(await text(page, 'lesson.keys' + query), 'Down Enter wait 5\n', 'changed' + query);
    s.server.closeAllConnections();
    await new Promise(r => s.server.close(r));
    assert.equal(await text(page, 'lesson.keys'), 'Down Enter wait 5\n', 'with no server');
  } finally {
    await s.close();
  }
});

test('a page open when a new version takes over keeps its own version', async () => {
  const s = await setUp('versions');
  try {
    const old = await s.browser.context.newPage();
    await old.goto(s.url);
    const v1 = versionOf(s.site);
    await controlled(old, v1);
    const before = await text(old, 'manifest.webmanifest');
    // The next build: one file changed, a new worker.
    appendFileSync(join(s.site, 'manifest.webmanifest'), '\n');
    execFileSync(process.execPath,
                 [join(root, 'web/offline.mjs'), s.site, join(webBuild, 'bundles/sw.js')]);
    const v2 = versionOf(s.site);
    assert.notEqual(v2, v1);
    const fresh = await s.browser.context.newPage();
    await fresh.goto(s.url);
    await until(fresh, v => caches.has('algo-' + v), v2, 'the new version');
    // That page came with the old version's files; opened again once the
    // new worker is active, it comes with the new.
    for (let i = 0; i < 40 && (await text(fresh, 'manifest.webmanifest')) === before; ++i) {
      await new Promise(r => setTimeout(r, 100));
      await fresh.reload();
    }
    assert.equal(await text(old, 'manifest.webmanifest'), before, 'the old page, its own file');
    assert.notEqual(await text(fresh, 'manifest.webmanifest'), before, 'the new page, the new file');
    // Once no page of the old version is open, its cache goes.
    await old.close();
    await fresh.reload();
    await until(fresh, v => caches.has('algo-' + v).then(has => !has), v1, 'the old cache gone');
    assert.ok(await fresh.evaluate(v => caches.has('algo-' + v), v2));
  } finally {
    await s.close();
  }
});
