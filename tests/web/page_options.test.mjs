// The page's ?keys= (and ?ask-name, ?roster=, ?class=) in Debian's chromium: a key script is taken only by a
// relative path inside the page's folder, under a fixed name of the
// program's own, and every failure before or during the start ends the page
// with its message. A copy of the built site gets the scripts; a second
// copy lacks algo.js.
// Environment: ALGO_WEB_BUILD (default build-web/).
import assert from 'node:assert/strict';
import {cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {launchChromium} from './chromium.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const work = mkdtempSync(join(tmpdir(), 'algo-page-options-'));
const ESC = 'wait 2 Esc\n';  // leaves the menu: exit code 0

let browser, site, bare, other, servers = [];
before(async () => {
  const copy = join(work, 'site');
  cpSync(join(webBuild, 'site'), copy, {recursive: true});
  for (const name of ['esc.keys', 'dev', 'tmp', 'algo.res.keys']) writeFileSync(join(copy, name), ESC);
  writeFileSync(join(copy, 'class.txt'), 'Иванова Маша\nИванов Петя\n');
  writeFileSync(join(copy, 'bad.txt'), Buffer.from([0xd0, 0x0a]));
  // The class server's list, with a name too long for the program.
  mkdirSync(join(copy, 'api'));
  writeFileSync(join(copy, 'api', 'roster'), JSON.stringify({roster: ['Иванова Маша', 'Я'.repeat(40)]}));
  mkdirSync(join(copy, 'demos'));
  writeFileSync(join(copy, 'demos', 'esc.keys'), ESC);
  writeFileSync(join(work, 'outside.keys'), ESC);
  const without = join(work, 'without-js');
  cpSync(copy, without, {recursive: true});
  // The glue, by itself and in the page's packed scripts (web/html.mjs).
  rmSync(join(without, 'algo.js'));
  rmSync(join(without, 'index.scripts.gz'), {force: true});
  // Another origin that lets any page read its script.
  const cors = createServer((request, response) => {
    response.writeHead(200, {'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain'});
    response.end('F10\n');
  });
  await new Promise(r => cors.listen(0, '127.0.0.1', r));
  const served = [await serve(copy), await serve(without)];
  servers = [...served, cors];
  site = `http://127.0.0.1:${served[0].address().port}/`;
  bare = `http://127.0.0.1:${served[1].address().port}/`;
  other = `http://127.0.0.1:${cors.address().port}/`;
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  for (const s of servers) s.close();
  rmSync(work, {recursive: true, force: true});
});

// Opens url and waits for the page's end: its exit code and messages.
async function endOf(url) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(url);
  let state;
  for (let i = 0; i < 200; ++i) {
    state = await page.getAttribute('body', 'data-state');
    if (state === 'ended') break;
    await new Promise(r => setTimeout(r, 25));
  }
  const result = {
    state,
    code: await page.getAttribute('body', 'data-exit-code'),
    messages: await page.textContent('#messages'),
    restart: await page.isVisible('#restart'),
    errors,
  };
  await page.close();
  return result;
}

test('?keys= takes only a script from the page\'s folder, under a fixed name', async () => {
  const REFUSED = /только из папки страницы/;
  const cases = [
    // [what, the address's query, exit code, message]
    ['a script beside the page', '?keys=esc.keys', '0', /^$/],
    ['a script in a folder below', '?keys=demos/esc.keys', '0', /^$/],
    ['a name that ends in another file of the program', '?keys=esc.keys%23/algo.res', '0', /^$/],
    ['a name that ends in a folder', '?keys=esc.keys%23/', '0', /^$/],
    ['a script named as a folder of the runtime', '?keys=dev', '0', /^$/],
    ['another one', '?keys=tmp', '0', /^$/],
    ['a script named like the pictures', '?keys=algo.res.keys', '0', /^$/],
    ['a data address', '?keys=data:,F10', '1', REFUSED],
    ['another origin that allows it', `?keys=${encodeURIComponent(other + 'x.keys')}`, '1', REFUSED],
    ['a path above the folder', '?keys=../outside.keys', '1', REFUSED],
    ['a path from the root', '?keys=/esc.keys', '1', REFUSED],
    ['a path from another host', '?keys=//127.0.0.1/esc.keys', '1', REFUSED],
    ['a script that is not there', '?keys=missing.keys', '1', /Не удалось прочитать сценарий missing\.keys/],
  ];
  for (const [what, query, code, message] of cases) {
    const got = await endOf(site + query);
    assert.equal(got.state, 'ended', `${what}: the page ends`);
    assert.equal(got.code, code, `${what}: exit code (messages: ${got.messages})`);
    assert.match(got.messages.trim(), message, what);
    assert.ok(got.restart, `${what}: «Начать снова» is offered`);
    assert.deepEqual(got.errors, [], what);
  }
});

test('?ask-name, ?roster= and ?class= hand the program the name screen and the class list', async () => {
  const cases = [
    // [what, the address's query, exit code, message]
    ['the name typed', '?ask-name&keys=esc.keys', '0', /^$/],
    ['a class list beside the page', '?roster=class.txt&keys=esc.keys', '0', /^$/],
    ['a class list the program refuses', '?roster=bad.txt&keys=esc.keys', '64',
     /a bad class list: roster\.txt:1: a character that is not UTF-8/],
    ['a class list that is not there', '?roster=missing.txt', '1',
     /Не удалось прочитать список класса missing\.txt/],
    ['the class server\'s list', '?class=ABC234&keys=esc.keys', '64',
     /roster\.txt:2: a name of more than 32 characters/],
  ];
  for (const [what, query, code, message] of cases) {
    const got = await endOf(site + query);
    assert.equal(got.code, code, `${what}: exit code (messages: ${got.messages})`);
    assert.match(got.messages.trim(), message, what);
    assert.deepEqual(got.errors, [], what);
  }
});

test('a page without algo.js says so and ends', async () => {
  const got = await endOf(bare + '?keys=esc.keys');
  assert.equal(got.state, 'ended');
  assert.equal(got.code, '1');
  assert.match(got.messages, /algo\.js/);
});
