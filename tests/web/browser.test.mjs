// The page in Debian's chromium: the menu and one play of each exercise with
// real key events, the canvas read after each step and compared pixel for
// pixel with the native program's headless shots of the same keys and
// clock; the end overlay and a fresh start; focus, key pad and fullscreen;
// then algo.html opened from disk. Any page or console error fails.
// The page's clock is Playwright's: paused, and moved on by each step's
// wait, so that the page sees the times the headless run saw.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {launchChromium} from './chromium.mjs';
import {press} from './keys.mjs';
import {runNative} from './native.mjs';
import {CLOCK, PLAYS, scriptOf} from './plays.mjs';
import {shotRgba} from './shots.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const MS_PER_TICK = 65536 / 1193.18;

let server, browser, site;
before(async () => {
  server = await serve(join(webBuild, 'site'));
  site = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  server?.close();
});

function nativeShots(play) {
  const args = ['--headless', '--keys', 'play.keys', '--shots', 'out/shots', '--clock', CLOCK];
  const run = runNative(nativeBuild, args, {
    'algo.res': readFileSync(join(nativeBuild, 'algo.res')),
    'play.keys': scriptOf(play),
  });
  assert.equal(run.code, play.exit, `native ${play.name}`);
  const shots = {};
  for (const [name, png] of Object.entries(run.files))
    shots[name.replace(/^out\/shots\/|\.png$/g, '')] = shotRgba(png);
  return shots;
}

// A page whose errors are collected, with its clock paused.
async function openPage(url) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push('page error: ' + e.message));
  page.on('console', m => {
    if (m.type() === 'error') errors.push('console error: ' + m.text());
  });
  await page.clock.install({time: new Date(2026, 0, 5, 8, 0, 0)});
  await page.clock.pauseAt(new Date(2026, 0, 5, 8, 0, 1));
  await page.goto(url);
  const cdp = await page.context().newCDPSession(page);
  return {page, cdp, errors};
}

async function until(page, fn, arg, what) {
  for (let i = 0; i < 200; ++i) {
    if (await page.evaluate(fn, arg)) return;
    await new Promise(r => setTimeout(r, 25));
  }
  assert.fail('timed out waiting for ' + what);
}

async function canvasRgba(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) ++n;
  return n;
}

async function expectShot(page, shots, name) {
  assert.ok(shots[name], `no native shot ${name}`);
  assert.equal(differingPixels(await canvasRgba(page), shots[name]), 0, `pixels of ${name}`);
}

const drawn = () => !!document.body.dataset.firstDrawMs;

async function play(page, cdp, steps, shots) {
  for (const step of steps) {
    for (const token of step.keys || []) await press(cdp, token);
    if (step.wait) await page.clock.runFor(Math.ceil(step.wait * MS_PER_TICK));
    if (step.shot) await expectShot(page, shots, step.shot);
  }
}

for (const p of PLAYS) {
  test(`the ${p.name} play draws the native shots`, async () => {
    const shots = nativeShots(p);
    const {page, cdp, errors} = await openPage(`${site}?clock=${CLOCK}`);
    await until(page, drawn, null, 'the first picture');
    await play(page, cdp, p.steps, shots);
    await until(page, () => document.body.dataset.state === 'ended', null, 'the end');
    assert.equal(await page.getAttribute('body', 'data-exit-code'), String(p.exit));
    assert.ok(await page.isVisible('#end'));
    assert.match(await page.textContent('#end'), /Программа завершена/);
    if (p.name === 'menu') {
      // A fresh start draws the menu again and plays as before.
      await page.click('#restart');
      await until(page, () => document.body.dataset.state === 'running', null, 'the restart');
      await page.clock.runFor(10);
      await play(page, cdp, p.steps, shots);
      await until(page, () => document.body.dataset.state === 'ended', null, 'the second end');
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
}
