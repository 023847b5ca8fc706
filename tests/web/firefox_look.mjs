// A look at algo.html in Debian's firefox-esr, opened from disk, headless:
// drives it through Marionette (Firefox's remote protocol), waits for the
// menu, and saves a screenshot and the canvas state. Not part of the test
// run (CI has no firefox); a maintainer's check.
// Usage: node tests/web/firefox_look.mjs [OUTPUT.png]
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const output = process.argv[2] || join(webBuild, 'screenshots', 'firefox-algo-html.png');
const port = 28000 + Math.floor(Math.random() * 1000);
const profile = mkdtempSync(join(tmpdir(), 'algo-firefox-'));
writeFileSync(join(profile, 'user.js'), `user_pref("marionette.port", ${port});\n`);
const firefox = spawn('firefox-esr', ['--headless', '--marionette', '--no-remote', '--profile',
                                       profile, '--window-size=1024,768'],
                      {env: {...process.env, HOME: profile}, stdio: 'ignore'});
const sleep = ms => new Promise(r => setTimeout(r, ms));

async function open() {
  for (let i = 0; i < 100; ++i) {
    try {
      return await new Promise((ok, fail) => {
        const s = connect(port, '127.0.0.1', () => ok(s));
        s.on('error', fail);
      });
    } catch {
      await sleep(200);
    }
  }
  throw new Error('no Marionette');
}

const socket = await open();
let buffer = '', waiting = [];
socket.on('data', d => {
  buffer += d.toString();
  for (;;) {
    const colon = buffer.indexOf(':');
    if (colon < 0) return;
    const length = Number(buffer.slice(0, colon));
    if (buffer.length < colon + 1 + length) return;
    const packet = JSON.parse(buffer.slice(colon + 1, colon + 1 + length));
    buffer = buffer.slice(colon + 1 + length);
    waiting.shift()?.(packet);
  }
});
const reply = () => new Promise(r => waiting.push(r));
await reply();  // the greeting
let id = 0;
async function send(name, params = {}) {
  const text = JSON.stringify([0, ++id, name, params]);
  socket.write(`${Buffer.byteLength(text)}:${text}`);
  const [, , error, result] = await reply();
  if (error) throw new Error(`${name}: ${JSON.stringify(error)}`);
  return result;
}

try {
  await send('WebDriver:NewSession', {capabilities: {}});
  await send('WebDriver:Navigate', {url: pathToFileURL(join(webBuild, 'algo.html')).href});
  let state = null;
  for (let i = 0; i < 50 && !state?.drawn; ++i) {
    await sleep(100);
    state = (await send('WebDriver:ExecuteScript', {
      script: 'return {drawn: document.body.dataset.firstDrawMs, state: document.body.dataset.state, ' +
              'messages: document.getElementById("messages").textContent}',
      args: [],
    })).value;
  }
  console.log('firefox:', JSON.stringify(state));
  const shot = await send('WebDriver:TakeScreenshot', {full: false});
  writeFileSync(output, Buffer.from(shot.value, 'base64'));
  console.log('screenshot:', output);
  await send('Marionette:Quit', {flags: ['eForceQuit']}).catch(() => {});
} finally {
  socket.destroy();
  firefox.kill();
  await sleep(500);
  rmSync(profile, {recursive: true, force: true});
}
