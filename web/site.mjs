// Makes site/, the page for any static web server: the page's files as they
// are (its scripts and the program's glue minified), the program and its data
// gzipped (the page unpacks them, so a server that compresses nothing sends
// them small too), the app icons, and the service worker with the list of
// every file in site/ and a version drawn from their contents.
// Usage: node site.mjs BUILD_DIR SITE_DIR ICON_DIR PAGE_FILE...
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {basename, dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

const [build, site, icons, ...pageFiles] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
rmSync(site, {recursive: true, force: true});
mkdirSync(site, {recursive: true});

// Debian's terser (node-terser) lives outside node's own search path.
const require = createRequire(import.meta.url);
const {minify} = require(require.resolve('terser', {paths: ['/usr/share/nodejs']}));
const minified = async file => {
  const result = await minify(readFileSync(file, 'utf8'), {compress: {passes: 2}, mangle: true});
  return result.code + '\n';
};

// zopfli packs some 5 % smaller than zlib's best; zlib where it is missing
// (web.sh installs it).
function gzipped(file) {
  try {
    return execFileSync('zopfli', ['--i15', '-c', file], {maxBuffer: 1 << 26});
  } catch (e) {
    if (e.code !== 'ENOENT') throw e;
    return gzipSync(readFileSync(file), {level: 9});
  }
}

for (const file of pageFiles) {
  if (file.endsWith('.js')) writeFileSync(join(site, basename(file)), await minified(file));
  else copyFileSync(file, join(site, basename(file)));
}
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

// The worker keeps what is in site/ now; a new build with any file changed
// gets a new version, and with it a new cache that replaces the old one.
const files = readdirSync(site).filter(f => f !== 'sw.js').sort();
const version = createHash('sha256');
for (const f of files) version.update(f + '\0').update(readFileSync(join(site, f)));
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
    .replace('__ALGO_VERSION__', version.digest('hex').slice(0, 16))
    .replace("['__ALGO_FILES__']", JSON.stringify(['./', ...files]));
writeFileSync(join(site, 'sw.js'), await (async () => {
  const result = await minify(worker, {compress: false, mangle: false});
  return result.code + '\n';
})());
