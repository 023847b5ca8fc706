// The page's program (WebAssembly, run headless under node) against the
// native program: the same traces byte for byte and the same shots for the
// same plays, and the asset tools' outputs under node byte-identical to the
// native build's.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {CLOCK, PLAYS, scriptOf} from './plays.mjs';
import {runNative as runIn} from './native.mjs';
import {loadWasmProgram, runWasm} from './wasm_run.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const program = loadWasmProgram(webBuild);
const res = readFileSync(join(nativeBuild, 'algo.res'));
const runNative = (args, files) => runIn(nativeBuild, args, files);

const ARGS = ['--headless', '--keys', 'play.keys', '--trace', 'out/trace.jsonl', '--shots',
              'out/shots', '--clock', CLOCK, '--linger', '100'];

for (const play of PLAYS) {
  test(`the ${play.name} play leaves the same trace and shots`, async () => {
    const files = {'algo.res': res, 'play.keys': scriptOf(play)};
    const native = runNative(ARGS, files);
    const web = await runWasm(program, ARGS, files, ['out']);
    assert.equal(native.code, play.exit);
    assert.equal(web.code, native.code);
    assert.equal(web.stdout, native.stdout.replace(/\n$/, ''));
    assert.deepEqual(Object.keys(web.files).sort(), Object.keys(native.files).sort());
    for (const [name, bytes] of Object.entries(native.files))
      assert.ok(Buffer.from(web.files[name]).equals(bytes), `${name} differs`);
  });
}

test('a missing algo.res gives the same message and exit code', async () => {
  const args = ['--headless', '--trace', 'out/trace.jsonl', '--shots', 'out/shots'];
  const native = runNative(args, {});
  const web = await runWasm(program, args, {}, ['out']);
  assert.equal(native.code, 2);
  assert.equal(web.code, 2);
  assert.equal(web.stdout, native.stdout.replace(/\n$/, ''));
  assert.ok(Buffer.from(web.files['out/trace.jsonl']).equals(native.files['out/trace.jsonl']));
});

test('the asset tools under node write what the native tools write', () => {
  const outputs = ['algo.res', 'main_font.bin', 'generated/fixed_palette.cpp',
                   'generated/stored_images.cpp', 'generated/main_font.cpp'];
  for (const name of outputs)
    assert.ok(readFileSync(join(webBuild, name)).equals(readFileSync(join(nativeBuild, name))),
              `${name} differs`);
});
