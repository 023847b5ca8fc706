// Runs the native program headless in a scratch folder and reads back its
// exit code, standard output, trace and shots (under out/).
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

export function runNative(nativeBuild, args, files) {
  const dir = mkdtempSync(join(tmpdir(), 'algo-native-'));
  try {
    for (const [name, data] of Object.entries(files)) writeFileSync(join(dir, name), data);
    const r = spawnSync(join(nativeBuild, 'algo'), args, {cwd: dir, timeout: 60000});
    const out = {code: r.status, stdout: r.stdout.toString(), files: {}};
    const trace = join(dir, 'out', 'trace.jsonl');
    if (existsSync(trace)) out.files['out/trace.jsonl'] = readFileSync(trace);
    const shots = join(dir, 'out', 'shots');
    if (existsSync(shots))
      for (const name of readdirSync(shots))
        out.files['out/shots/' + name] = readFileSync(join(shots, name));
    return out;
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}
