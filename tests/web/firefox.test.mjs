// algo.html opened from disk in Debian's firefox-esr: the menu drawn as the
// native program draws it, pixel for pixel, and nothing on the page's
// message line. Leaves a screenshot in build-web/screenshots/.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchFirefox} from './firefox.mjs';
import {nativeShots} from './native.mjs';
import {CLOCK, PLAYS} from './plays.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');

test('algo.html from disk in firefox-esr draws the menu', async () => {
  const menu = nativeShots(nativeBuild, PLAYS.find(p => p.name === 'menu'), CLOCK).menu;
  const firefox = await launchFirefox();
  try {
    await firefox.send('WebDriver:Navigate', {url: pathToFileURL(join(webBuild, 'algo.html')).href});
    let state = null;
    for (let i = 0; i < 100 && !state?.drawn; ++i) {
      await new Promise(r => setTimeout(r, 100));
      state = await firefox.script(
          'return {drawn: document.body.dataset.firstDrawMs, state: document.body.dataset.state,' +
          ' messages: document.getElementById("messages").textContent}');
    }
    assert.ok(state?.drawn, `no picture: ${JSON.stringify(state)}`);
    assert.equal(state.state, 'running');
    assert.equal(state.messages, '');
    const base64 = await firefox.script(`
      const c = document.getElementById('screen');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < data.length; i += 0x8000)
        s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(s);`);
    const canvas = Buffer.from(base64, 'base64');
    let differing = 0;
    for (let i = 0; i < canvas.length; ++i) if (canvas[i] !== menu[i]) ++differing;
    assert.equal(differing, 0, 'bytes of the menu picture');
    const shot = await firefox.send('WebDriver:TakeScreenshot', {full: false});
    mkdirSync(join(webBuild, 'screenshots'), {recursive: true});
    writeFileSync(join(webBuild, 'screenshots', 'firefox-algo-html.png'),
                  Buffer.from(shot.value, 'base64'));
  } finally {
    await firefox.close();
  }
});

test('algo.html?keys= from disk in firefox-esr says to open the script, and offers a fresh start', async () => {
  const firefox = await launchFirefox();
  try {
    const url = pathToFileURL(join(webBuild, 'algo.html')).href + '?keys=demo.keys';
    await firefox.send('WebDriver:Navigate', {url});
    let state = null;
    for (let i = 0; i < 100 && state?.state !== 'ended'; ++i) {
      await new Promise(r => setTimeout(r, 100));
      state = await firefox.script(
          'return {state: document.body.dataset.state,' +
          ' restart: !document.getElementById("end").hidden,' +
          ' messages: document.getElementById("messages").textContent}');
    }
    assert.equal(state?.state, 'ended', JSON.stringify(state));
    assert.match(state.messages, /«Открыть сценарий…»/);
    assert.ok(state.restart);
  } finally {
    await firefox.close();
  }
});
