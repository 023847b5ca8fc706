// The page's program (WebAssembly, run headless under node) against the
// golden plays (tests/golden/), which the native program must match too:
// the same exit code, standard output and trace byte for byte, and the same
// shots, frame buffer and palette. Then the asset tools'
// outputs under node, byte-identical to the native build's.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {readShot} from './shots.mjs';
import {loadWasmProgram, runWasm} from './wasm_run.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const golden = join(root, 'tests', 'golden');
const program = loadWasmProgram(webBuild);
const res = readFileSync(join(webBuild, 'algo.res'));

// plays.txt: name, clock, options ("-" or res=missing|folder|short,
// heap-limit=BYTES, linger=TICKS, part=N, ask-name, pupil=NAME, roster=FILE of plays/), then a
// description.
function goldenPlays() {
  return readFileSync(join(golden, 'plays.txt'), 'utf8').split('\n')
      .filter(line => line.trim() && !line.startsWith('#'))
      .map(line => {
        const [name, clock, options] = line.trim().split(/\s+/);
        const play = {name, clock, linger: '300', extra: [], res};
        for (const option of options === '-' ? [] : options.split(',')) {
          const [key, value] = option.split('=');
          if (key === 'res' && value === 'missing') play.res = undefined;
          else if (key === 'res' && value === 'folder') play.res = null;
          else if (key === 'res' && value === 'short') play.res = res.subarray(0, 5 * 64000 + 1000);
          else if (['heap-limit', 'part', 'pupil'].includes(key) && value)
            play.extra.push('--' + key, value);
          else if (key === 'ask-name' && value === undefined) play.extra.push('--ask-name');
          else if (key === 'roster' && value) play.roster = value;
          else if (key === 'linger') play.linger = value;
          else throw new Error(`plays.txt: unknown option ${option}`);
        }
        return play;
      });
}

for (const play of goldenPlays()) {
  test(`golden play ${play.name}`, async () => {
    const expected = join(golden, 'expected', play.name);
    const files = {'keys.txt': readFileSync(join(golden, 'plays', play.name + '.keys'))};
    if (play.res !== undefined) files['algo.res'] = play.res;
    if (play.roster) files[play.roster] = readFileSync(join(golden, 'plays', play.roster));
    const args = ['--headless', '--keys', 'keys.txt', '--shots', 'shots', '--trace', 'trace.jsonl',
                  '--clock', play.clock, '--linger', play.linger, ...play.extra,
                  ...(play.roster ? ['--roster', play.roster] : [])];
    const run = await runWasm(program, args, files, ['shots']);
    assert.equal(`${run.code}\n`, readFileSync(join(expected, 'exit_code.txt'), 'utf8'));
    assert.equal(run.stdout, readFileSync(join(expected, 'stdout.txt'), 'utf8'));
    const trace = Buffer.from(run.FS.readFile('trace.jsonl'));
    assert.ok(trace.equals(readFileSync(join(expected, 'trace.jsonl'))), 'trace.jsonl differs');
    const shotsDir = join(expected, 'shots');
    const want = existsSync(shotsDir) ? readdirSync(shotsDir).sort() : [];
    const got = Object.keys(run.files).map(f => f.replace(/^shots\//, '')).sort();
    assert.deepEqual(got, want);
    for (const name of want) {
      const a = readShot(Buffer.from(run.files['shots/' + name]));
      const b = readShot(readFileSync(join(shotsDir, name)));
      assert.ok(Buffer.from(a.pixels).equals(b.pixels), `frame buffer of shot ${name} differs`);
      assert.ok(Buffer.from(a.palette).equals(b.palette), `palette of shot ${name} differs`);
    }
  });
}

test('the asset tools under node write what the native tools write', () => {
  const outputs = ['algo.res', 'main_font.bin', 'generated/fixed_palette.cpp',
                   'generated/stored_images.cpp', 'generated/main_font.cpp'];
  for (const name of outputs)
    assert.ok(readFileSync(join(webBuild, name)).equals(readFileSync(join(nativeBuild, name))),
              `${name} differs`);
});
