// Makes site/, the pages for any static web server: the pages' files as they
// are (their scripts are esbuild's bundles), the program's glue minified,
// the program and its data gzipped (the page unpacks them, so a server that
// compresses nothing sends them small too) and the app icons. html.mjs then writes the pages
// from their templates, offline.mjs the service worker.
// Usage: node site.mjs BUILD_DIR SITE_DIR ICON_DIR PAGE_FILE...
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {basename, join} from 'node:path';

import {gzipped} from './gzip.mjs';

const [build, site, icons, ...pageFiles] = process.argv.slice(2);
rmSync(site, {recursive: true, force: true});
mkdirSync(site, {recursive: true});

// Debian's terser (node-terser) lives outside node's own search path.
const require = createRequire(import.meta.url);
const {minify} = require(require.resolve('terser', {paths: ['/usr/share/nodejs']}));
const minified = async file => {
  const result = await minify(readFileSync(file, 'utf8'), {compress: {passes: 2}, mangle: true});
  return result.code + '\n';
};


for (const file of pageFiles) copyFileSync(file, join(site, basename(file)));
writeFileSync(join(site, 'algo.js'), await minified(join(build, 'algo.js')));
for (const name of ['algo.wasm', 'algo.res'])
  writeFileSync(join(site, name + '.gz'), gzipped(join(build, name)));
// zopflipng packs the icons to a fraction of what the icon tool writes.
for (const size of [192, 512]) {
  const from = join(icons, `${size}x${size}`, 'apps', 'algo.png'), to = join(site, `icon-${size}.png`);
  try {
    execFileSync('zopflipng', ['-y', '-m', from, to], {stdio: 'ignore'});
  } catch (e) {
    if (e.code !== 'ENOENT') throw e;
    copyFileSync(from, to);
  }
}
