// The answer keys printed (build/docs-html/answers.ru.html, with
// docs/print.css, by Debian's chromium to an A4 PDF, read back with
// pdftotext): no page starts inside a task's list of steps or inside a table
// row, and no task's heading is left at a page's foot.
// Environment: ALGO_NATIVE_BUILD (default build/).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchChromium} from './chromium.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const keys = join(nativeBuild, 'docs-html/answers.ru.html');

test('the answer keys printed keep each task and each table row on one page', async t => {
  try {
    execFileSync('sh', ['-c', 'command -v pdftotext']);
  } catch {
    t.skip('pdftotext (poppler-utils) is not installed');
    return;
  }
  if (!existsSync(keys)) {
    t.skip(keys + ' is not built (cmark-gfm missing)');
    return;
  }
  const browser = await launchChromium();
  const scratch = mkdtempSync(join(tmpdir(), 'algo-keys-'));
  try {
    const page = await browser.context.newPage();
    await page.goto(pathToFileURL(keys).href);
    await page.emulateMedia({media: 'print'});
    writeFileSync(join(scratch, 'keys.pdf'), await page.pdf({preferCSSPageSize: true}));
    const pages = execFileSync('pdftotext', ['-layout', join(scratch, 'keys.pdf'), '-']).toString()
        .split('\f').map(p => p.split('\n').filter(l => l.trim())).filter(p => p.length);
    assert.ok(pages.length > 3);
    const faults = [];
    pages.forEach((lines, n) => {
      const at = `page ${n + 1}`;
      // A step after the first at the top: its task began on the page before.
      if (/^\s*([2-9]|\d\d+)\.\s/.test(lines[0])) faults.push(`${at} starts with a step: ${lines[0].trim()}`);
      if (/^\s*Задание \d+\./.test(lines.at(-1))) faults.push(`${at} ends with a heading: ${lines.at(-1).trim()}`);
      // A table's header (repeated on every page) is followed by a row's
      // first line, which begins with the row's number.
      lines.forEach((line, k) => {
        if (/^\s*(№|задание|вопрос)\s{2,}/.test(line) && k + 1 < lines.length && !/^\s*\d+\s/.test(lines[k + 1]))
          faults.push(`${at}: a row goes on from the page before: ${lines[k + 1].trim()}`);
      });
      // Nor does a page begin with a row's later lines.
      if (!/^\s*(\d|№|задание|вопрос|Алгоритмы|Задание|#)/.test(lines[0]) && /\s{3,}/.test(lines[0]))
        faults.push(`${at} starts inside a table row: ${lines[0].trim()}`);
    });
    assert.deepEqual(faults, []);
  } finally {
    await browser.close();
    rmSync(scratch, {recursive: true, force: true});
  }
});
