// Makes algo.html, the page in one file that works when opened from disk:
// the style sheet and scripts inlined, the WebAssembly and algo.res embedded
// gzipped (the page unpacks them with DecompressionStream).
// Usage: node bundle.mjs SITE_FOLDER OUTPUT.html
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

const [site, output] = process.argv.slice(2);
const read = name => readFileSync(join(site, name));
const packed = name => gzipSync(read(name), {level: 9}).toString('base64');
// A script's text must not close its own element.
const script = text => '<script>\n' + text.replace(/<\/(script)/gi, '<\\/$1') + '\n</script>';

let html = read('index.html').toString();
const replace = (tag, by) => {
  if (!html.includes(tag)) throw new Error('index.html has no ' + tag);
  html = html.replace(tag, () => by);
};
replace('<link rel="stylesheet" href="page.css">', '<style>\n' + read('page.css') + '</style>');
replace('<script src="algo.js"></script>',
        script('window.ALGO_EMBEDDED = ' +
               JSON.stringify({wasm: packed('algo.wasm'), res: packed('algo.res')}) + ';') +
            '\n' + script(read('algo.js').toString()));
// The page's own scripts.
html = html.replace(/<script src="([\w.]+\.js)"><\/script>/g, (tag, name) => script(read(name).toString()));
writeFileSync(output, html);
