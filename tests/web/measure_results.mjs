// How long the results page takes to show a large class: journals of 10 000
// and 100 000 distinct pupils (one result each), from choosing the file to
// the table drawn, in chromium. Not a test: the figures go in the note.
// Usage: node tests/web/measure_results.mjs [RESULTS_HTML...] (default
// build-web/results.html; name an older build's copy to compare).
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchChromium} from './chromium.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const pages = process.argv.slice(2).length ? process.argv.slice(2)
                                           : [join(root, 'build-web', 'results.html')];
const SIZES = [10000, 100000];
const HEADER = 'Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;Оценка;Верных ответов;' +
    'Неверных ответов;Подсказок;Секунд;Итог';

const scratch = mkdtempSync(join(tmpdir(), 'algo-measure-results-'));
const browser = await launchChromium();
try {
  for (const size of SIZES) {
    const lines = Array.from({length: size}, (_, i) => {
      const grade = 1 + i % 5;
      return ['2027-01-15', `09:${String(i % 60).padStart(2, '0')}:00`, `Имя${i} Фамилия${i}`, 'к1',
              `Алгоритмы. Часть ${[1, 3, 4][i % 3]}`, 1, 5 - grade, grade, 10,
              5 - grade, 0, 60, 'выполнено'].join(';');
    });
    const file = join(scratch, `class-${size}.csv`);
    writeFileSync(file, '\uFEFF' + [HEADER, ...lines].join('\r\n') + '\r\n');
    for (const html of pages) {
      const page = await browser.context.newPage();
      await page.setViewportSize({width: 1280, height: 800});
      await page.goto(pathToFileURL(resolve(html)).href);
      const start = Date.now();
      await page.setInputFiles('#files', file);
      // Polled rarely, so that the polling costs the page next to nothing.
      await page.waitForFunction(() => /учеников: \d/.test(document.getElementById('summary').textContent),
                                 null, {timeout: 300000, polling: 250});
      // The drawing is done when the page answers again.
      await page.evaluate(() => new Promise(r => requestAnimationFrame(() => setTimeout(r))));
      const seconds = (Date.now() - start) / 1000;
      console.log(`${html}: ${size} pupils drawn in ${seconds.toFixed(2)} s`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  rmSync(scratch, {recursive: true, force: true});
}
