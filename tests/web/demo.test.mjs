// The page as a teacher meets it, in Debian's chromium and in real time: a
// demo opened from disk with «Открыть сценарий…» and ?clock= deals the same
// on every showing (the run's trace, taken from the program's memory file
// system, is the same twice and differs a second later); the site's
// index.html and algo.html?keys= opened from disk say in Russian what to do
// and offer «Начать снова»; the fullscreen keys are shown only where there
// is a keyboard, on one line.
// Environment: ALGO_WEB_BUILD (default build-web/).
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchChromium} from './chromium.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const oneFile = pathToFileURL(join(webBuild, 'algo.html')).href;

let browser, scratch;
before(async () => {
  browser = await launchChromium();
  scratch = mkdtempSync(join(tmpdir(), 'algo-demo-'));
});
after(async () => {
  await browser?.close();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

async function openPage(url, {touch = false, traced = false} = {}) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push('page error: ' + e.message));
  // A touch screen, as a phone or tablet has: a coarse pointer, no hover.
  if (touch) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  }
  // Each run of the program also writes its trace, kept with its module.
  if (traced)
    await page.addInitScript(() => {
      let create;
      Object.defineProperty(window, 'createAlgo', {
        configurable: true,
        set: f => create = f,
        get: () => options => {
          options.arguments.push('--trace', 'run.jsonl');
          return create(options).then(m => window.algoModule = m);
        },
      });
    });
  await page.goto(url);
  return {page, errors};
}

const state = page => page.evaluate(() => document.body.dataset.state);
async function until(page, want, seconds = 10) {
  await page.waitForFunction(w => document.body.dataset.state === w, want,
                             {timeout: seconds * 1000});
}

test('a demo opened from disk deals the same on every showing', async () => {
  // Часть 1 dealt after Enter; Часть 5 dealt after Enter and again after a
  // verdict's pause; then out of the program.
  const demo = join(scratch, 'pokaz.keys');
  writeFileSync(demo, 'Enter wait 20 Esc wait 5\nDown Down Down Down Enter wait 5\n' +
                          'Alt+G Enter wait 110\n"27" Enter wait 110\nwait 5 Esc wait 5 Esc\n');
  const showings = await Promise.all(['09:00:00', '09:00:00', '09:00:01'].map(async clock => {
    const {page, errors} = await openPage(`${oneFile}?clock=${clock}`, {traced: true});
    await until(page, 'running');
    await page.setInputFiles('#keys-file', demo);
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null,
                               {timeout: 60000});
    const trace = await page.evaluate(
        () => new TextDecoder().decode(window.algoModule.FS.readFile('run.jsonl')));
    const code = await page.getAttribute('body', 'data-exit-code');
    await page.close();
    return {trace, code, errors};
  }));
  for (const s of showings) {
    assert.equal(s.code, '0');
    assert.deepEqual(s.errors, []);
  }
  const [a, b, later] = showings.map(s => s.trace);
  // Each step must be handled within its tick: a machine loaded far beyond
  // its cores can miss one, and then the first differing line says where.
  const [la, lb] = [a.split('\n'), b.split('\n')];
  const first = la.findIndex((line, i) => line !== lb[i]);
  assert.ok(a === b, `the traces differ at line ${first + 1}: ${la[first]} / ${lb[first]}`);
  const deals = t => t.split('\n').filter(l => /"x":50,"y":\d+,|"ev":"digits","x":100,"y":64/.test(l));
  assert.equal(deals(a).filter(l => l.includes('digits')).length, 2, 'both deals of Часть 5');
  assert.notDeepEqual(deals(a), deals(later));
});

test('opened from disk, the site and ?keys= say what to do, and offer a fresh start', async () => {
  for (const [url, says] of [
           [pathToFileURL(join(webBuild, 'site/index.html')).href, /Откройте algo\.html/],
           [`${oneFile}?keys=demo.keys`, /«Открыть сценарий…»/],
       ]) {
    const {page, errors} = await openPage(url);
    await until(page, 'ended');
    assert.match(await page.textContent('#messages'), says);
    assert.doesNotMatch(await page.textContent('#messages'), /fetch/i);
    assert.ok(await page.isVisible('#restart'), url);
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('the fullscreen keys are shown on one line, only where there is a keyboard', async () => {
  const {page} = await openPage(oneFile);
  await until(page, 'running');
  assert.ok(await page.isVisible('#hint'));
  const box = await page.locator('#hint').boundingBox();
  assert.ok(box.height < 2 * 14 * 1.1, `the hint is ${box.height} px high`);
  await page.close();
  const touch = await openPage(oneFile, {touch: true});
  await until(touch.page, 'running');
  assert.equal(await touch.page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
  assert.equal(await touch.page.isVisible('#hint'), false);
  await touch.page.close();
});
