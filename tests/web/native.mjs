// Runs the native program headless in a scratch folder and reads back its
// exit code, standard output, trace and shots (under out/).
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {scriptOf} from './plays.mjs';
import {shotRgba} from './shots.mjs';

export function runNative(nativeBuild, args, files) {
  const dir = mkdtempSync(join(tmpdir(), 'algo-native-'));
  try {
    mkdirSync(join(dir, 'out'));
    for (const [name, data] of Object.entries(files)) writeFileSync(join(dir, name), data);
    // No settings files of the machine's, English messages.
    const env = {...process.env, XDG_CONFIG_HOME: join(dir, 'none'), XDG_CONFIG_DIRS: join(dir, 'none'),
                 LC_ALL: 'C'};
    const r = spawnSync(join(nativeBuild, 'algo'), args, {cwd: dir, timeout: 60000, env});
    const out = {code: r.status, stdout: r.stdout.toString(), files: {}};
    for (const name of readdirSync(join(dir, 'out'))) {
      const file = join(dir, 'out', name);
      if (statSync(file).isFile()) out.files['out/' + name] = readFileSync(file);
    }
    const shots = join(dir, 'out', 'shots');
    if (existsSync(shots))
      for (const name of readdirSync(shots))
        out.files['out/shots/' + name] = readFileSync(join(shots, name));
    return out;
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// The shots of a play (tests/web/plays.mjs) as canvas RGBA bytes, by name.
export function nativeShots(nativeBuild, play, clock) {
  const args = ['--headless', '--keys', 'play.keys', '--shots', 'out/shots', '--clock', clock,
                ...(play.args || [])];
  const run = runNative(nativeBuild, args, {
    'algo.res': readFileSync(join(nativeBuild, 'algo.res')),
    'play.keys': scriptOf(play),
  });
  if (run.code !== play.exit) throw new Error(`native ${play.name}: exit code ${run.code}`);
  const shots = {};
  for (const [name, png] of Object.entries(run.files))
    if (name.startsWith('out/shots/')) shots[name.replace(/^out\/shots\/|\.png$/g, '')] = shotRgba(png);
  return shots;
}
