// The page in Debian's chromium: the menu and one play of each exercise with
// real key events, the canvas read after each step and compared pixel for
// pixel with the native program's headless shots of the same keys and
// clock; the end overlay and a fresh start; focus, key pad and fullscreen;
// then algo.html opened from disk. Any page or console error fails.
// The page's clock is Playwright's: paused, and moved on by each step's
// wait, so that the page sees the times the headless run saw.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {launchChromium, pausedPage} from './chromium.mjs';
import {press} from './keys.mjs';
import {nativeShots as shotsOf} from './native.mjs';
import {CLOCK, PLAYS} from './plays.mjs';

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

const nativeShots = play => shotsOf(nativeBuild, play, CLOCK);

// A page whose errors are collected, with its clock paused.
async function openPage(url) {
  const {page, errors} = await pausedPage(browser.context);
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
    const query = p.query ? `&${p.query}` : '';
    const {page, cdp, errors} = await openPage(`${site}?clock=${CLOCK}${query}`);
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

test('a blinking cursor wakes the page once a phase, not once a tick', async () => {
  const part2 = nativeShots(PLAYS.find(p => p.name === 'part2'));
  const {page, cdp, errors} = await openPage(`${site}?clock=${CLOCK}`);
  await until(page, drawn, null, 'the first picture');
  for (const token of ['Down', 'Enter']) await press(cdp, token);
  await page.clock.runFor(Math.ceil(10 * MS_PER_TICK));
  await expectShot(page, part2, 'open');
  // The program's waits are the page's timers.
  await page.evaluate(() => {
    window.timers = 0;
    const setTimer = window.setTimeout;
    window.setTimeout = (...args) => (++window.timers, setTimer(...args));
  });
  const ticks = 176;  // whole periods of the blink
  await page.clock.runFor(Math.ceil(ticks * MS_PER_TICK));
  const timers = await page.evaluate(() => window.timers);
  // A phase of the blink is eleven ticks; a wait or two at its turn.
  assert.ok(timers > 0 && timers <= (2 * ticks) / 11 + 2, `${timers} waits in ${ticks} ticks`);
  // And the field still answers as in the native run after the sleeps.
  await press(cdp, '"1Я"');
  await page.clock.runFor(Math.ceil(3 * MS_PER_TICK));
  await expectShot(page, part2, 'typed');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the focus overlay, the key pad and the browser keys the page keeps to itself', async () => {
  const part3 = nativeShots(PLAYS.find(p => p.name === 'part3'));
  const {page, cdp, errors} = await openPage(`${site}?clock=${CLOCK}`);
  await until(page, drawn, null, 'the first picture');
  assert.ok(await page.isHidden('#start'), 'no overlay while the canvas has the focus');
  await page.focus('#fullscreen');
  await until(page, () => !document.getElementById('start').hidden, null, 'the overlay');
  await page.click('#start');
  assert.ok(await page.isHidden('#start'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

  // The browser's own actions stay away from the program's keys.
  await page.evaluate(() => {
    window.kept = [];
    window.addEventListener('keydown', e => window.kept.push([e.code, e.defaultPrevented]));
  });
  for (const token of ['F1', 'Backspace', 'Down', 'Up', 'Alt+F', 'Tab', '"5"'])
    await press(cdp, token);
  const kept = await page.evaluate(() => window.kept);
  assert.deepEqual(kept.map(([, prevented]) => prevented), kept.map(() => true), JSON.stringify(kept));

  // The pad sits beside or below the picture and answers like the keyboard.
  await page.click('#pad-toggle');
  assert.ok(await page.isVisible('#pad'));
  const box = await page.locator('#frame').boundingBox();
  const padBox = await page.locator('#pad').boundingBox();
  const apart = padBox.x >= box.x + box.width || padBox.y >= box.y + box.height;
  assert.ok(apart, `pad ${JSON.stringify(padBox)} over the picture ${JSON.stringify(box)}`);
  assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01);
  for (const code of ['ArrowDown', 'ArrowDown', 'Enter'])
    await page.dispatchEvent(`#pad button[data-code="${code}"]`, 'pointerdown');
  await page.clock.runFor(Math.ceil(10 * MS_PER_TICK));
  // F1 Backspace Down Up typed nothing the menu shows; "5" and Tab neither.
  await expectShot(page, part3, 'open');
  // F10 ends the program; once ended the keys are the browser's again.
  await press(cdp, 'F10');
  await until(page, () => document.body.dataset.state === 'ended', null, 'the end');
  await page.focus('#screen');
  await press(cdp, 'F1');
  assert.deepEqual((await page.evaluate(() => window.kept)).slice(-2).map(([, p]) => p), [true, false]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('fullscreen from the button and back with F11', async () => {
  const {page, cdp, errors} = await openPage(site);
  await until(page, drawn, null, 'the first picture');
  await page.click('#fullscreen');
  await until(page, () => document.fullscreenElement?.id === 'stage', null, 'fullscreen');
  await press(cdp, 'F11');
  await until(page, () => !document.fullscreenElement, null, 'leaving fullscreen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a missing algo.res: the message on the page and its exit code', async () => {
  const page = await browser.context.newPage();
  await page.route('**/algo.res.gz', route => route.fulfill({status: 404}));
  await page.goto(site);
  await until(page, () => document.body.dataset.state === 'ended', null, 'the end');
  assert.equal(await page.getAttribute('body', 'data-exit-code'), '2');
  assert.ok(await page.isVisible('#messages'));
  assert.match(await page.textContent('#messages'), /algo\.res/);
  await page.close();
});

test('?keys= plays a key script from the page folder in real time', async () => {
  const menu = nativeShots(PLAYS.find(p => p.name === 'menu'));
  const {page, errors} = await (async () => {
    const opened = await openPage('about:blank');
    await opened.page.route('**/demo.keys', r => r.fulfill({body: 'wait 5 Down wait 5 Esc\n'}));
    await opened.page.goto(`${site}?keys=demo.keys`);
    return opened;
  })();
  await until(page, drawn, null, 'the first picture');
  await expectShot(page, menu, 'menu');
  await page.clock.runFor(Math.ceil(7 * MS_PER_TICK));
  await expectShot(page, menu, 'down');
  await page.clock.runFor(Math.ceil(7 * MS_PER_TICK));
  await until(page, () => document.body.dataset.state === 'ended', null, 'the end');
  assert.deepEqual(errors, []);
  await page.close();
});

test('algo.html opened from disk draws the menu', async () => {
  const menu = nativeShots(PLAYS.find(p => p.name === 'menu'));
  const {page, errors} = await openPage(pathToFileURL(join(webBuild, 'algo.html')).href);
  await until(page, drawn, null, 'the first picture');
  await expectShot(page, menu, 'menu');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a touch screen gets the key pad at once', async () => {
  const page = await browser.context.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  await page.goto(site);
  await until(page, drawn, null, 'the first picture');
  assert.ok(await page.isVisible('#pad'));
  await page.close();
});

test('a malformed ?clock= ends with the command line\'s message on the page', async () => {
  const page = await browser.context.newPage();
  await page.goto(`${site}?clock=25:00:00`);
  await until(page, () => document.body.dataset.state === 'ended', null, 'the end');
  assert.equal(await page.getAttribute('body', 'data-exit-code'), '64');
  assert.match(await page.textContent('#messages'), /--clock/);
  await page.close();
});

// The results the page is handed: each judged answer and hint as it comes,
// then the result, as the native trace's result line but for the page's date.
test('the page\'s algoReport gets the answers, the hints and the result', async () => {
  const keys = 'Down Down Enter wait 5 "1" wait 110 F1 wait 110 "8" wait 110 Esc wait 5 Esc\n';
  const {page, errors} = await openPage('about:blank');
  // Whatever the page itself sets as algoReport still gets every report.
  await page.addInitScript(() => {
    window.reports = [];
    let pages = null;
    Object.defineProperty(globalThis, 'algoReport', {
      configurable: true,
      get: () => text => {
        window.reports.push(JSON.parse(text));
        if (pages) pages(text);
      },
      set: f => { pages = f; },
    });
  });
  await page.route('**/report.keys', r => r.fulfill({body: keys}));
  await page.goto(`${site}?keys=report.keys&clock=${CLOCK}`);
  await until(page, drawn, null, 'the first picture');
  for (let i = 0; i < 40 && await page.getAttribute('body', 'data-state') !== 'ended'; ++i)
    await page.clock.runFor(Math.ceil(20 * MS_PER_TICK));
  await until(page, () => document.body.dataset.state === 'ended', null, 'the end');
  const reports = await page.evaluate(() => window.reports);
  const today = {date: '2026-01-05'};
  assert.deepEqual(reports.map(r => [r.ev, r.part, r.stage, r.n, r.right, r.date]), [
    ['answer', 'part3', 1, 1, false, today.date],
    ['hint', 'part3', 1, undefined, undefined, undefined],
    ['answer', 'part3', 1, 2, true, today.date],
    ['result', 'part3', 1, undefined, 1, today.date],
  ]);
  assert.ok(reports[0].latency > 0 && /^\d\d:\d\d:\d\d$/.test(reports[0].time));
  const {date, time, seconds, ...result} = reports[3];
  assert.deepEqual(result, {ev: 'result', part: 'part3', caption: 'Алгоритмы. Часть 3',
    status: 'interrupted', stage: 1, errors: 1, grade: null, right: 1, wrong: 1, hints: 1});
  assert.ok(seconds >= 10 && seconds <= 20, `seconds ${seconds}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('installable: the manifest parses, its icons exist, and the site starts with no network after one visit', async () => {
  const menu = nativeShots(PLAYS.find(p => p.name === 'menu'));
  const own = await serve(join(webBuild, 'site'));
  const url = `http://127.0.0.1:${own.address().port}/`;
  const online = await launchChromium({serviceWorkers: 'allow'});
  try {
    const page = await online.context.newPage();
    const errors = [];
    page.on('pageerror', e => errors.push('page error: ' + e.message));
    await page.goto(url);
    await until(page, drawn, null, 'the first picture');

    // Chromium's own reading of the manifest, and the icons it names.
    const cdp = await page.context().newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'Алгоритмы');
    assert.ok(['fullscreen', 'standalone'].includes(data.display), data.display);
    assert.equal(data.orientation, 'landscape');
    const sizes = await page.evaluate(async icons => Promise.all(icons.map(async icon => {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      return [icon.sizes, `${image.naturalWidth}x${image.naturalHeight}`];
    })), data.icons);
    assert.ok(sizes.some(([s]) => s === '192x192') && sizes.some(([s]) => s === '512x512'));
    for (const [said, real] of sizes) assert.equal(real, said);

    // The worker has kept the site once it is active.
    await page.evaluate(() => navigator.serviceWorker.ready);
    // No server and no network: the page comes from what the worker kept.
    own.closeAllConnections();
    await new Promise(resolve => own.close(resolve));
    await online.context.setOffline(true);
    await page.reload();
    await until(page, drawn, null, 'the first picture offline');
    await until(page, () => document.body.dataset.state === 'running', null, 'the program');
    await expectShot(page, menu, 'menu');
    // So does a fresh page with the page's options.
    const second = await online.context.newPage();
    second.on('pageerror', e => errors.push('page error: ' + e.message));
    await second.goto(`${url}?clock=${CLOCK}`);
    await until(second, drawn, null, 'the first picture of a fresh page offline');
    await expectShot(second, menu, 'menu');
    assert.deepEqual(errors, []);
  } finally {
    await online.close();
    own.close();
  }
});
