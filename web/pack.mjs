// Packs the scripts of a page of site/ into one gzipped file, which a small
// script left in the page fetches, unpacks and runs, each script as its own
// in the same order: a server that compresses nothing sends them small too.
// Where that fails (a page opened from disk, a browser without
// DecompressionStream) the page loads the scripts themselves as before.
// Usage: node pack.mjs SITE_DIR PAGE.html
import {execFileSync} from 'node:child_process';
import {readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

const [site, page] = process.argv.slice(2);
const packName = page.replace(/\.html$/, '') + '.scripts.gz';
let html = readFileSync(join(site, page), 'utf8');
const tag = /<script src="([\w.]+)"><\/script>\n?/g;
const names = [...html.matchAll(tag)].map(m => m[1]);
if (!names.length) throw new Error(page + ' has no scripts');
const packed = Buffer.from(JSON.stringify(names.map(n => readFileSync(join(site, n), 'utf8'))));
// zopfli as for the program's files (site.mjs), zlib where it is missing.
const unpacked = join(site, packName.replace(/\.gz$/, ''));
writeFileSync(unpacked, packed);
let gz;
try {
  gz = execFileSync('zopfli', ['--i15', '-c', unpacked], {maxBuffer: 1 << 26});
} catch (e) {
  if (e.code !== 'ENOENT') throw e;
  gz = gzipSync(packed, {level: 9});
}
rmSync(unpacked);
writeFileSync(join(site, packName), gz);

const loader = `<script>
(async names => {
  const run = attribute => text => {
    const script = document.createElement('script');
    if (attribute) script.async = false, script.src = text;
    else script.textContent = text;
    document.body.appendChild(script);
  };
  let texts;
  try {
    const bytes = new Uint8Array(await (await fetch(${JSON.stringify(packName)})).arrayBuffer());
    const plain = bytes[0] === 0x1F && bytes[1] === 0x8B
        ? new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')) : new Blob([bytes]).stream();
    texts = JSON.parse(await new Response(plain).text());
  } catch (e) {
    names.forEach(run(true));
    return;
  }
  texts.forEach(run(false));
})(${JSON.stringify(names)});
</script>
`;
let first = true;
html = html.replace(tag, () => (first ? (first = false, loader) : ''));
// The stylesheet in the page too: one response fewer before the menu.
html = html.replace(/<link rel="stylesheet" href="([\w.]+)">/g,
                    (_, name) => '<style>\n' + readFileSync(join(site, name), 'utf8') + '</style>');
html = html.replace('<!-- :site -->',
                    `<link rel="preload" href="${packName}" as="fetch" crossorigin>\n<!-- :site -->`);
writeFileSync(join(site, page), html);
