// The browser build's budgets, measured (not a test: the figures go in the
// README). Sizes gzipped; the time from navigation to the menu drawn,
// served locally; the idle CPU of chromium's processes with the menu and
// with a blinking cursor, above an about:blank page; and screenshots for a
// look (build-web/screenshots/).
// Usage: node tests/web/measure.mjs (after ./web.sh; needs playwright-core)
import {mkdirSync, readFileSync, readdirSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {serve} from '../../web/serve.mjs';
import {launchChromium} from './chromium.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const site = join(webBuild, 'site');
const gz = file => gzipSync(readFileSync(file), {level: 9}).length;
const kb = bytes => (bytes / 1024).toFixed(1) + ' KB';
const sleep = ms => new Promise(r => setTimeout(r, ms));

// --- sizes -------------------------------------------------------------------
const files = readdirSync(site);
let siteTotal = 0;
for (const f of files) {
  const size = gz(join(site, f));
  siteTotal += size;
  console.log(`site/${f}: ${kb(size)} gzipped`);
}
console.log(`site/ in all: ${kb(siteTotal)} gzipped (budget 170 KB)`);
console.log(`algo.html: ${kb(gz(join(webBuild, 'algo.html')))} gzipped (budget 200 KB)`);
console.log(`results.html: ${kb(gz(join(webBuild, 'results.html')))} gzipped (budget 60 KB)`);

// --- load time ---------------------------------------------------------------
const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
const context = browser.context;
const times = [];
for (let i = 0; i < 11; ++i) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.firstDrawMs);
  times.push(Number(await page.evaluate(() => document.body.dataset.firstDrawMs)));
  await page.close();
}
times.sort((a, b) => a - b);
console.log(`menu drawn after navigation: median ${times[5]} ms, ` +
            `range ${times[0]}..${times[10]} ms over 11 loads (budget 200 ms)`);

// --- idle CPU ----------------------------------------------------------------
// The browser's processes: those whose command line names our profile, and
// their descendants.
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
  const ours = new Set(all.filter(p => p.cmd.includes(browser.scratch)).map(p => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all)
      if (!ours.has(p.pid) && ours.has(p.ppid)) ours.add(p.pid), grew = true;
  }
  return all.filter(p => ours.has(p.pid));
}
const cpuTicks = () => processes().reduce((sum, p) => sum + p.ticks, 0);
const CLOCK_TICKS = 100;  // USER_HZ
async function idleCpu(seconds = 15) {
  await sleep(4000);  // past the start's compiling and collecting
  const before = cpuTicks(), start = Date.now();
  await sleep(seconds * 1000);
  const used = (cpuTicks() - before) / CLOCK_TICKS;
  return 100 * used / ((Date.now() - start) / 1000);
}
// The machine is shared: the three states take turns, and the medians count.
const idle = {blank: [], menu: [], cursor: []};
const probe = await context.newPage();
for (let round = 0; round < 3; ++round) {
  await probe.goto('about:blank');
  idle.blank.push(await idleCpu());
  await probe.goto(url);
  await probe.waitForFunction(() => document.body.dataset.firstDrawMs);
  idle.menu.push(await idleCpu());
  await probe.focus('#screen');
  await probe.keyboard.press('ArrowDown');
  await probe.keyboard.press('Enter');  // Часть 2: an answer field with its blinking cursor
  idle.cursor.push(await idleCpu());
}
await probe.close();
const median = list => [...list].sort((a, b) => a - b)[1];
const [base, menu, cursor] = [median(idle.blank), median(idle.menu), median(idle.cursor)];
const runs = list => list.map(v => v.toFixed(2)).join(' ');
console.log(`idle CPU of one core (medians of 3 turns of 15 s): about:blank ${base.toFixed(2)} % ` +
            `(${runs(idle.blank)}), menu ${menu.toFixed(2)} % (${runs(idle.menu)}; ` +
            `+${(menu - base).toFixed(2)}, budget 1), blinking cursor ${cursor.toFixed(2)} % ` +
            `(${runs(idle.cursor)}; +${(cursor - base).toFixed(2)}, budget 2)`);

// --- screenshots ---------------------------------------------------------------
const shots = join(webBuild, 'screenshots');
mkdirSync(shots, {recursive: true});
const page = await context.newPage();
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
await browser.close();
server.close();
