// Makes algo.html, the page in one file that works when opened from disk:
// the style sheet and scripts inlined, the WebAssembly and algo.res embedded
// as site/ has them, gzipped (the page unpacks them with DecompressionStream).
// Usage: node bundle.mjs SITE_FOLDER OUTPUT.html
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [site, output] = process.argv.slice(2);
const read = name => readFileSync(join(site, name));
// A script's text must not close its own element.
const script = text => '<script>\n' + text.replace(/<\/(script)/gi, '<\\/$1') + '\n</script>';

let html = read('index.html').toString();
const replace = (pattern, by) => {
  if (!pattern.test(html)) throw new Error('index.html has no ' + pattern);
  html = html.replace(pattern, () => by);
};
replace(/<link rel="stylesheet" href="page.css">/, '<style>\n' + read('page.css') + '</style>');
// The served page's preloads, manifest, icon and deferred scripts: none of
// them from disk; the scripts come inline at the end of the body instead.
replace(/<!-- site:.*?<!-- :site -->\n/s, '<link rel="icon" href="data:,">\n');
replace(/<\/body>/, [
  script('window.ALGO_EMBEDDED = ' + JSON.stringify({
    wasm: read('algo.wasm.gz').toString('base64'),
    res: read('algo.res.gz').toString('base64'),
  }) + ';'),
  script(read('algo.js').toString()),
  script(read('page.js').toString()),
  '</body>',
].join('\n'));
writeFileSync(output, html);
