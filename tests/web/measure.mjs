// The browser build's budgets, measured side by side with the least a page
// can do (tests/web/minimal.html: a 320 x 200 indexed picture drawn into a
// canvas from a typed array), so that every run shows the ratio. Not a test:
// the figures go in the README and docs/performance.md.
// - sizes of site/, gzipped as a server that compresses would send them
//   (the files already gzipped and the PNGs as they are);
// - "menu drawn": from navigation to the moment the canvas first equals the
//   menu's picture (waited for through CDP, nothing injected into the page
//   but the instrument), cold (a fresh browser context each load), median of 9
//   loads, at full speed and with the CPU 6 times slower and a link of
//   1.6 Mbit/s with 150 ms latency, from a server that compresses nothing
//   and from one that gzips;
// - a key drawn: from the key's event to the canvas drawn, CPU 6 times slower;
// - idle CPU of all chromium's processes above an about:blank page, 20 s
//   each, three turns: the menu, the blinking cursor of an answer field, and
//   the minimal page blinking a cursor at the same rate;
// - screenshots for a look (build-web/screenshots/).
// Usage: node tests/web/measure.mjs (after ./web.sh; needs playwright-core)
// Environment: ALGO_WEB_BUILD (default build-web/); ALGO_MEASURE_SITE, the
// site/ folder to measure (default that build's), e.g. an older build's.
import {createServer} from 'node:http';
import {
  copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync,
} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, extname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {serve} from '../../web/serve.mjs';
import {launchChromiumBrowser} from './chromium.mjs';
import {readShot, shotRgba} from './shots.mjs';
import {loadWasmProgram, runWasm} from './wasm_run.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const site = process.env.ALGO_MEASURE_SITE || join(webBuild, 'site');
const kb = bytes => (bytes / 1024).toFixed(1) + ' KB';
const sleep = ms => new Promise(r => setTimeout(r, ms));
const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const LOADS = 9;

// --- sizes -------------------------------------------------------------------
const packedAlready = f => /\.(gz|png)$/.test(f);
const sizeOf = f => {
  const bytes = readFileSync(join(site, f));
  return {raw: bytes.length, sent: packedAlready(f) ? bytes.length : gzipSync(bytes, {level: 9}).length};
};
let total = {raw: 0, sent: 0};
for (const f of readdirSync(site).sort()) {
  const s = sizeOf(f);
  total.raw += s.raw, total.sent += s.sent;
  console.log(`site/${f}: ${kb(s.sent)} gzipped (${kb(s.raw)} as stored)`);
}
console.log(`site/ in all (every page): ${kb(total.sent)} gzipped, ${kb(total.raw)} as stored`);
console.log(`algo.html: ${kb(gzipSync(readFileSync(join(webBuild, 'algo.html')), {level: 9}).length)} gzipped`);
console.log(`results.html: ${kb(gzipSync(readFileSync(join(webBuild, 'results.html')), {level: 9}).length)} gzipped`);

// --- the menu's picture, and the minimal page beside the site ----------------
const program = loadWasmProgram(webBuild);
const run = await runWasm(program, ['--headless', '--keys', 'menu.keys', '--shots', 'out'],
                          {'algo.res': readFileSync(join(webBuild, 'algo.res')),
                           'menu.keys': 'wait 5 shot menu\n'}, ['out']);
const menuPng = Buffer.from(run.files['out/menu.png']);
const menu = readShot(menuPng);
// FNV-1a over the canvas bytes; the same function runs in the pages.
function fnv(bytes) {
  let h = 0x811C9DC5;
  for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  return h;
}
const menuHash = fnv(shotRgba(menuPng));

const stage = mkdtempSync(join(tmpdir(), 'algo-measure-'));
for (const f of readdirSync(site)) copyFileSync(join(site, f), join(stage, f));
copyFileSync(join(here, 'minimal.html'), join(stage, 'minimal.html'));
writeFileSync(join(stage, 'minimal.bin'), Buffer.concat([menu.palette, menu.pixels]));

// A server that gzips what is not packed already, as a server set up to
// compress everything would.
const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
               '.wasm': 'application/wasm', '.png': 'image/png', '.gz': 'application/gzip',
               '.webmanifest': 'application/manifest+json'};
function gzipServer(folder) {
  const server = createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1);
    if (name === '' || name.endsWith('/')) name += 'index.html';
    let body;
    try {
      body = readFileSync(join(folder, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = {'Content-Type': TYPES[extname(name)] || 'application/octet-stream',
                     'Cache-Control': 'no-cache'};
    if (!packedAlready(name) && /gzip/.test(request.headers['accept-encoding'] || '')) {
      body = gzipSync(body, {level: 6});
      headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers).end(body);
  });
  return new Promise(r => server.listen(0, '127.0.0.1', () => r(server)));
}
const servers = {plain: await serve(stage), gzip: await gzipServer(stage)};
const base = name => `http://127.0.0.1:${servers[name].address().port}/`;

// --- the pages measured ---------------------------------------------------------
// In every page: the time of the first draw that makes the canvas the menu's
// picture, and for each key the time from its event to the next draw.
function instrument(hash) {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.algoMeasured = {keys: []};
  let key = null;
  addEventListener('keydown', e => (key = e.timeStamp), true);
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    put.apply(this, args);
    const now = performance.now();
    if (key !== null) window.algoMeasured.keys.push(now - key), key = null;
    if (window.algoMeasured.menuMs !== undefined) return;
    const data = this.getImageData(0, 0, this.canvas.width, this.canvas.height).data;
    let h = 0x811C9DC5;
    for (let i = 0; i < data.length; ++i) h = Math.imul(h ^ data[i], 0x01000193) >>> 0;
    if (h === hash) window.algoMeasured.menuMs = now;
  };
}

// Waits for an expression of the page to hold, asked every 100 ms through
// CDP's Runtime.evaluate: a short call each time, where Playwright's
// waitForFunction would inject its own script into the page during the load
// and run it on the page's main thread, inside the time measured.
async function until(cdp, expression, what) {
  for (let i = 0; i < 600; ++i) {
    const {result} = await cdp.send('Runtime.evaluate', {expression, returnByValue: true});
    if (result.value === true) return;
    await sleep(100);
  }
  throw new Error('timed out waiting for ' + what);
}

const chromium = await launchChromiumBrowser();
const SLOW = {cpu: 6, network: {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                                uploadThroughput: 1.6e6 / 8}};
async function openMeasured(url, {cpu = 1, network = null} = {}) {
  const context = await chromium.newContext();
  await context.addInitScript(instrument, menuHash);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
  }
  if (cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: cpu});
  await page.goto(url, {waitUntil: 'commit'});
  await until(cdp, 'window.algoMeasured?.menuMs !== undefined', 'the menu of ' + url);
  return {context, page, cdp};
}

const PAGES = {page: '', minimal: 'minimal.html'};
const loads = {}, sent = {};
for (let i = 0; i < LOADS; ++i)
  for (const server of ['plain', 'gzip'])
    for (const [speed, conditions] of [['1x', {}], ['slow', SLOW]])
      for (const [which, path] of Object.entries(PAGES)) {
        const {context, page} = await openMeasured(base(server) + path, conditions);
        const key = `${which} ${server} ${speed}`;
        (loads[key] ??= []).push(await page.evaluate(() => window.algoMeasured.menuMs));
        // What the visit fetched until then: the page and every file it asked for.
        if (speed === '1x' && i === 0)
          sent[key] = await page.evaluate(() => performance.getEntries()
              .filter(e => e.entryType === 'navigation' || e.entryType === 'resource')
              .reduce((sum, e) => sum + e.transferSize, 0));
        await context.close();
      }

// Keys: the menu's bar moved down and up, each key once the last was drawn.
const keys = {};
for (const [which, path] of Object.entries(PAGES)) {
  const {context, page} = await openMeasured(base('plain') + path, {cpu: 6});
  await sleep(2000);
  for (let i = 0; i < 12; ++i) {
    await page.keyboard.press(i % 2 ? 'ArrowUp' : 'ArrowDown');
    await sleep(400);
  }
  keys[which] = await page.evaluate(() => window.algoMeasured.keys);
  await context.close();
}

// --- idle CPU ----------------------------------------------------------------
// The browser's processes: those whose command line names our scratch
// folder, and their descendants.
function processes() {
  const all = [];
  for (const pid of readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      all.push({pid, ppid: fields[1], ticks: Number(fields[11]) + Number(fields[12]), cmd});
    } catch {}
  }
  const ours = new Set(all.filter(p => p.cmd.includes(chromium.scratch)).map(p => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all)
      if (!ours.has(p.pid) && ours.has(p.ppid)) ours.add(p.pid), grew = true;
  }
  return all.filter(p => ours.has(p.pid));
}
const cpuTicks = () => processes().reduce((sum, p) => sum + p.ticks, 0);
const CLOCK_TICKS = 100;  // USER_HZ
async function idleCpu(seconds = 20) {
  await sleep(4000);  // past the start's compiling and collecting
  const before = cpuTicks(), start = Date.now();
  await sleep(seconds * 1000);
  const used = (cpuTicks() - before) / CLOCK_TICKS;
  return 100 * used / ((Date.now() - start) / 1000);
}
// The machine may be shared: the states take turns, and the medians count.
const idle = {blank: [], menu: [], cursor: [], minimal: []};
const probeContext = await chromium.newContext();
const probe = await probeContext.newPage();
const probeCdp = await probeContext.newCDPSession(probe);
for (let round = 0; round < 3; ++round) {
  await probe.goto('about:blank');
  idle.blank.push(await idleCpu());
  await probe.goto(base('plain'));
  await until(probeCdp, '!!document.body.dataset.firstDrawMs', 'the menu');
  idle.menu.push(await idleCpu());
  await probe.focus('#screen');
  await probe.keyboard.press('ArrowDown');
  await probe.keyboard.press('Enter');  // Часть 2: an answer field with its blinking cursor
  idle.cursor.push(await idleCpu());
  await probe.goto(base('plain') + 'minimal.html#blink');
  idle.minimal.push(await idleCpu());
}
await probeContext.close();

// --- the figures -----------------------------------------------------------------
const ms = list => `${median(list).toFixed(0)} ms (${Math.min(...list).toFixed(0)}..` +
                   `${Math.max(...list).toFixed(0)})`;
const ratio = (a, b) => (median(a) / median(b)).toFixed(2) + ' x';
console.log(`\n| case (medians; range in brackets) | the page | minimal page | ratio |`);
console.log(`|---|---|---|---|`);
for (const server of ['plain', 'gzip'])
  for (const speed of ['1x', 'slow']) {
    const [p, m] = [loads[`page ${server} ${speed}`], loads[`minimal ${server} ${speed}`]];
    const what = `menu drawn, ${speed === '1x' ? 'CPU 1x, local' : 'CPU 6x, 1.6 Mbit/s, 150 ms'}, ` +
                 (server === 'plain' ? 'server compresses nothing' : 'gzipping server');
    console.log(`| ${what} (${LOADS} cold loads) | ${ms(p)} | ${ms(m)} | ${ratio(p, m)} |`);
  }
for (const server of ['plain', 'gzip'])
  console.log(`| bytes a visit fetches, ${server === 'plain' ? 'server compresses nothing' : 'gzipping server'} ` +
              `| ${kb(sent[`page ${server} 1x`])} | ${kb(sent[`minimal ${server} 1x`])} | ` +
              `${(sent[`page ${server} 1x`] / sent[`minimal ${server} 1x`]).toFixed(2)} x |`);
console.log(`| key drawn, CPU 6x (${keys.page.length} keys) | ${ms(keys.page).replace(/ ms/g, '')} ms | ` +
            `${ms(keys.minimal).replace(/ ms/g, '')} ms | ${ratio(keys.page, keys.minimal)} |`);
const above = name => idle[name].map((v, i) => v - idle.blank[i]);
const pct = list => `+${median(list).toFixed(2)} % (${list.map(v => v.toFixed(2)).join(', ')})`;
console.log(`| idle CPU above about:blank, blinking cursor (3 turns of 20 s) | ${pct(above('cursor'))} | ` +
            `${pct(above('minimal'))} | ${(median(above('cursor')) / median(above('minimal'))).toFixed(2)} x |`);
console.log(`| idle CPU above about:blank, the menu | ${pct(above('menu'))} | | |`);
console.log(`(about:blank itself: ${idle.blank.map(v => v.toFixed(2)).join(', ')} % of a core)`);

// --- screenshots ---------------------------------------------------------------
const shots = join(webBuild, 'screenshots');
mkdirSync(shots, {recursive: true});
const shotContext = await chromium.newContext();
const page = await shotContext.newPage();
const url = base('plain');
await page.goto(url);
await page.waitForFunction(() => document.body.dataset.firstDrawMs);
await sleep(300);
await page.screenshot({path: join(shots, 'menu.png')});
await page.click('#pad-toggle');
await page.focus('#screen');
await page.keyboard.press('ArrowDown');
await page.keyboard.press('Enter');
await sleep(800);
await page.keyboard.type('1');
await sleep(300);
await page.screenshot({path: join(shots, 'exercise-with-pad.png')});
await page.setViewportSize({width: 600, height: 900});
await sleep(300);
await page.screenshot({path: join(shots, 'exercise-with-pad-portrait.png')});
await page.setViewportSize({width: 1024, height: 768});
await page.click('#fullscreen');
await sleep(500);
await page.screenshot({path: join(shots, 'fullscreen.png')});
await page.keyboard.press('F11');
await sleep(300);
await page.keyboard.press('F10');
await page.waitForFunction(() => document.body.dataset.state === 'ended');
await sleep(200);
await page.screenshot({path: join(shots, 'ended.png')});
console.log(`screenshots in ${shots}`);
await shotContext.close();
await chromium.close();
for (const s of Object.values(servers)) s.close();
rmSync(stage, {recursive: true, force: true});
