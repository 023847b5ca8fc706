// Makes a page in one file that works when opened from disk (algo.html from
// index.html, worksheets.html from itself): its style sheets and scripts
// inlined, the WebAssembly and algo.res embedded before algo.js gzipped as
// site/ has them (the page unpacks them with DecompressionStream), and the
// served page's own lines (preloads, manifest, icon) left out.
// Usage: node bundle.mjs SITE_FOLDER OUTPUT.html [PAGE.html, default index.html]
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [site, output, page = 'index.html'] = process.argv.slice(2);
const read = name => readFileSync(join(site, name));
const packed = name => read(name + '.gz').toString('base64');
// A script's text must not close its own element.
const script = text => '<script>\n' + text.replace(/<\/(script)/gi, '<\\/$1') + '\n</script>';

let html = read(page).toString().replace(/<!-- site:.*?<!-- :site -->\n/s,
                                         '<link rel="icon" href="data:,">\n');
let found = 0;
html = html.replace(/<link rel="stylesheet" href="([\w.]+)">/g, (_, name) => {
  ++found;
  return '<style>\n' + read(name) + '</style>';
});
html = html.replace(/<script src="([\w.]+)"><\/script>/g, (_, name) => {
  ++found;
  const embedded = name === 'algo.js'
      ? script('window.ALGO_EMBEDDED = ' +
               JSON.stringify({wasm: packed('algo.wasm'), res: packed('algo.res')}) + ';') + '\n'
      : '';
  return embedded + script(read(name).toString());
});
if (!html.includes('window.ALGO_EMBEDDED')) throw new Error(page + ' has no algo.js');
if (!found) throw new Error(page + ' has nothing to inline');
writeFileSync(output, html);
