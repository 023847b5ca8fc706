// Debian's firefox-esr, headless, driven through Marionette (its own remote
// protocol: length-prefixed JSON over TCP on 127.0.0.1), with a scratch
// profile that is removed afterwards.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

const sleep = ms => new Promise(r => setTimeout(r, ms));

async function connectTo(port) {
  for (let i = 0; i < 150; ++i) {
    try {
      return await new Promise((ok, fail) => {
        const s = connect(port, '127.0.0.1', () => ok(s));
        s.on('error', fail);
      });
    } catch {
      await sleep(200);
    }
  }
  throw new Error('firefox-esr did not open Marionette');
}

export async function launchFirefox() {
  const port = 28000 + Math.floor(Math.random() * 2000);
  const profile = mkdtempSync(join(tmpdir(), 'algo-firefox-'));
  writeFileSync(join(profile, 'user.js'), `user_pref("marionette.port", ${port});\n`);
  const firefox = spawn('firefox-esr', ['--headless', '--marionette', '--no-remote', '--profile',
                                         profile, '--window-size=1024,768'],
                        {env: {...process.env, HOME: profile}, stdio: 'ignore'});
  const socket = await connectTo(port);
  let buffer = Buffer.alloc(0);
  const waiting = [];
  socket.on('data', d => {
    buffer = Buffer.concat([buffer, d]);
    for (;;) {
      const colon = buffer.indexOf(':');
      if (colon < 0) return;
      const length = Number(buffer.subarray(0, colon).toString());
      if (buffer.length < colon + 1 + length) return;
      const packet = JSON.parse(buffer.subarray(colon + 1, colon + 1 + length).toString());
      buffer = buffer.subarray(colon + 1 + length);
      waiting.shift()?.(packet);
    }
  });
  const reply = () => new Promise(r => waiting.push(r));
  await reply();  // the greeting
  let id = 0;
  async function send(name, params = {}) {
    const text = JSON.stringify([0, ++id, name, params]);
    const answer = reply();
    socket.write(`${Buffer.byteLength(text)}:${text}`);
    const [, , error, result] = await answer;
    if (error) throw new Error(`${name}: ${JSON.stringify(error)}`);
    return result;
  }
  await send('WebDriver:NewSession', {capabilities: {}});
  return {
    send,
    script: async (body, ...args) =>
        (await send('WebDriver:ExecuteScript', {script: body, args})).value,
    async close() {
      await send('Marionette:Quit', {flags: ['eForceQuit']}).catch(() => {});
      socket.destroy();
      firefox.kill();
      await sleep(300);
      rmSync(profile, {recursive: true, force: true});
    },
  };
}
