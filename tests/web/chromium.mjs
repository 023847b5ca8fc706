// Debian's chromium under playwright-core, with its profile, cache and
// config in a scratch folder that is removed afterwards.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

function onPath(name) {
  return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
}

// Service workers are blocked unless asked for: the page's own would answer
// its requests before the tests' routes could (and keep files across tests).
export async function launchChromium({serviceWorkers = 'block'} = {}) {
  const scratch = mkdtempSync(join(tmpdir(), 'algo-chromium-'));
  const env = {
    ...process.env,
    HOME: scratch,
    XDG_CONFIG_HOME: join(scratch, 'config'),
    XDG_CACHE_HOME: join(scratch, 'cache'),
  };
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--disk-cache-dir=${join(scratch, 'cache')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(join(scratch, 'profile'), {
    executablePath: onPath('chromium'),
    args,
    env,
    headless: true,
    viewport: {width: 1024, height: 768},
    serviceWorkers,
  });
  return {
    context,
    scratch,
    async close() {
      await context.close();
      rmSync(scratch, {recursive: true, force: true});
    },
  };
}
