// Writes site/sw.js, the service worker: web/sw.js's bundle, and before it,
// as self.ALGO_OFFLINE, the files a visit of index.html uses (the page and
// what it names: its preloads, packed scripts, manifest and icon), every
// other file of site/ as the build left it, and a version drawn from their
// names and contents, so that a build with any file changed is a new version.
// Usage: node offline.mjs SITE_DIR SW_BUNDLE
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [site, bundle] = process.argv.slice(2);
const files = readdirSync(site, {recursive: true, withFileTypes: true})
    .filter(e => e.isFile())
    .map(e => join(e.path ?? e.parentPath, e.name).slice(site.length).replace(/^\/+/, ''))
    .filter(f => f !== 'sw.js')
    .sort();
const page = readFileSync(join(site, 'index.html'), 'utf8');
const named = [...page.matchAll(/(?:href|data-later)="([^"]+)"|fetch\("([^"]+)"\)/g)].map(m => m[1] ?? m[2]);
const visit = ['index.html', ...new Set(named.filter(n => files.includes(n)))];
const version = createHash('sha256');
for (const f of files) version.update(f + '\0').update(readFileSync(join(site, f)));
const offline = {version: version.digest('hex').slice(0, 16), visit, files};
const worker = `self.ALGO_OFFLINE = ${JSON.stringify(offline)};\n` + readFileSync(bundle, 'utf8');
writeFileSync(join(site, 'sw.js'), worker);
