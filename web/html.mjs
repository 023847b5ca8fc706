// Writes the pages of site/ and the one-file pages from their templates in
// web/. A template names its style sheets and scripts on lines of their own,
//   <!-- @style page.css -->
//   <!-- @scripts algo.js page.js -->
// (the scripts as site/ has them: esbuild's bundles and the program's glue),
// and may hold the served page's own lines (preloads, manifest, icon)
// between a line that begins "<!-- site:" and the line "<!-- :site -->".
// A page is written in one of three forms:
//   linked  the style sheets and scripts as files of site/ (worksheets.html,
//           teacher.html, whose policy takes scripts of its own origin only);
//   packed  the style sheets inline and the scripts in one gzipped file that
//           a small script fetches, unpacks and runs in order, so that a
//           server that compresses nothing sends them small too; where that
//           fails (a browser without DecompressionStream) the files
//           themselves (site/index.html);
//   single  everything inline, the program's WebAssembly and data embedded
//           gzipped before the glue, the served page's lines left out: a
//           page that works opened from disk (algo.html, worksheets.html).
// Usage: node html.mjs SITE_DIR BUILD_DIR
import {readFileSync, rmSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {gzipped} from './gzip.mjs';

const [site, build] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const read = name => readFileSync(join(site, name), 'utf8');


// A script's text must not close its own element.
const inline = text => '<script>\n' + text.replace(/<\/(script)/gi, '<\\/$1') + '\n</script>';
const style = name => '<style>\n' + read(name) + '</style>';

function packedLoader(packName, names) {
  return `<script>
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
</script>`;
}

function pack(page, names) {
  const packName = page.replace(/\.html$/, '') + '.scripts.gz';
  const unpacked = join(site, packName.replace(/\.gz$/, ''));
  writeFileSync(unpacked, JSON.stringify(names.map(read)));
  writeFileSync(join(site, packName), gzipped(unpacked));
  rmSync(unpacked);
  return packName;
}

// The template's lines in the form asked for.
function write(template, form, output) {
  const page = template.replace(/^.*\//, '');
  const out = [];
  let inSite = false, scripts = 0, packName = null;
  for (const line of readFileSync(join(here, template), 'utf8').split('\n')) {
    if (line.startsWith('<!-- site:')) {
      inSite = true;
      if (form === 'single') out.push('<link rel="icon" href="data:,">');
      else out.push(line);
      continue;
    }
    if (inSite && line === '<!-- :site -->') {
      inSite = false;
      if (form !== 'single') out.push(line);
      continue;
    }
    if (inSite && form === 'single') continue;
    const named = /^<!-- @(style|scripts) ([\w. ]+) -->$/.exec(line);
    if (!named) {
      out.push(line);
      continue;
    }
    const names = named[2].trim().split(/\s+/);
    if (named[1] === 'style') {
      out.push(...names.map(n => (form === 'linked' ? `<link rel="stylesheet" href="${n}">` : style(n))));
    } else if (form === 'linked') {
      out.push(...names.map(n => `<script src="${n}"></script>`));
      ++scripts;
    } else if (form === 'packed') {
      packName = pack(page, names);
      out.push(packedLoader(packName, names));
      ++scripts;
    } else {
      if (names.includes('algo.js')) {
        const embedded = name => readFileSync(join(site, `algo.${name}.gz`)).toString('base64');
        out.push(inline('window.ALGO_EMBEDDED = ' +
                        JSON.stringify({wasm: embedded('wasm'), res: embedded('res')}) + ';'));
      }
      out.push(...names.map(n => inline(read(n))));
      ++scripts;
    }
  }
  if (scripts !== 1) throw new Error(`${template} names its scripts ${scripts} times, not once`);
  let html = out.join('\n');
  // The packed scripts preloaded with the program's files.
  if (packName)
    html = html.replace('\n<!-- :site -->',
                        `\n<link rel="preload" href="${packName}" as="fetch" crossorigin>\n<!-- :site -->`);
  writeFileSync(output, html);
}

write('index.html', 'packed', join(site, 'index.html'));
write('worksheets.html', 'linked', join(site, 'worksheets.html'));
write('teacher.html', 'linked', join(site, 'teacher.html'));
write('index.html', 'single', join(build, 'algo.html'));
write('worksheets.html', 'single', join(build, 'worksheets.html'));
