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

// The scratch folder and how chromium is started in it.
function launchOptions() {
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
  return {scratch, options: {executablePath: onPath('chromium'), args, env, headless: true}};
}

// Service workers are blocked unless asked for: the page's own would answer
// its requests before the tests' routes could (and keep files across tests).
export async function launchChromium({serviceWorkers = 'block'} = {}) {
  const {scratch, options} = launchOptions();
  const context = await chromium.launchPersistentContext(join(scratch, 'profile'), {
    ...options,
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

// A new page of the context whose errors (uncaught, or logged to the console
// as errors) are collected.
export async function watchedPage(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push('page error: ' + e.message));
  page.on('console', m => {
    if (m.type() === 'error') errors.push('console error: ' + m.text());
  });
  return {page, errors};
}

// The same, with the page's clock paused at the moment every play starts.
export async function pausedPage(context) {
  const watched = await watchedPage(context);
  await watched.page.clock.install({time: new Date(2026, 0, 5, 8, 0, 0)});
  await watched.page.clock.pauseAt(new Date(2026, 0, 5, 8, 0, 1));
  return watched;
}

// A browser whose every new context starts with nothing cached (for loads
// measured cold).
export async function launchChromiumBrowser() {
  const {scratch, options} = launchOptions();
  const browser = await chromium.launch(options);
  return {
    browser,
    scratch,
    newContext: () => browser.newContext({viewport: {width: 1024, height: 768}}),
    async close() {
      await browser.close();
      rmSync(scratch, {recursive: true, force: true});
    },
  };
}
