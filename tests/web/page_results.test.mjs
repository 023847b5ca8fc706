// The page without a learning platform keeps its results in the browser:
// played in site/ and in algo.html opened from disk (?part=N, ?pupil=), the
// «Результаты» button shows them, «Скачать таблицу» gives the journal's CSV,
// «Очистить» asks first and empties the table. Any page error fails.
// Environment: ALGO_NATIVE_BUILD and ALGO_WEB_BUILD (default build/ and build-web/).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {serve} from '../../web/serve.mjs';
import {launchChromium, pausedPage, watchedPage} from './chromium.mjs';
import {CLOSE_GRADE, playSteps, ROUTES, stepsOf} from './routes.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = process.env.ALGO_WEB_BUILD || join(root, 'build-web');
const HEADER = 'Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;Оценка;Верных ответов;' +
    'Неверных ответов;Подсказок;Секунд;Итог';

let server, browser, site;
before(async () => {
  server = await serve(join(webBuild, 'site'));
  site = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function playPart(url, part, init) {
  const {page, errors} = await pausedPage(browser.context);
  if (init) await page.addInitScript(init);
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.firstDrawMs);
  const cdp = await page.context().newCDPSession(page);
  await playSteps(page, cdp, stepsOf(`${ROUTES[part].keys}\n${CLOSE_GRADE}\nEsc wait 5`));
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  return {page, errors};
}

const tableRows = page => page.$$eval('#results tbody tr', rows => rows.map(r => [...r.cells].map(c => c.textContent)));

for (const where of ['site', 'algo.html']) {
  test(`${where}: results kept in the browser, shown, downloaded and cleared`, async () => {
    const query = `?part=4&clock=${ROUTES[4].clock}&pupil=${encodeURIComponent('Петя Р.')}`;
    const url = where === 'site' ? site + query : pathToFileURL(join(webBuild, 'algo.html')).href + query;
    const {page, errors} = await playPart(url, 4);
    assert.equal(await page.getAttribute('body', 'data-platform'), null);
    assert.match(await page.textContent('#end'), /Программа завершена/);
    assert.ok(await page.isVisible('#restart'));
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('algo.results')));
    assert.equal(kept.length, 1);

    await page.click('#results-open');
    assert.ok(await page.isVisible('#results'));
    const rows = await tableRows(page);
    assert.equal(rows.length, 1);
    const [date, time, pupil, exercise, stage, errorsCell, grade, right, wrong, hints] = rows[0];
    assert.deepEqual([date, pupil, exercise, stage], ['2026-01-05', 'Петя Р.', 'Алгоритмы. Часть 4', '1']);
    assert.match(time, /^08:0\d:\d\d$/);
    assert.deepEqual([errorsCell, right, wrong, hints], ['1', '10', '1', '1']);
    assert.match(grade, /^[1-5]$/);

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#results .download')]);
    const csv = readFileSync(await download.path(), 'utf8');
    const lines = csv.split('\r\n');
    assert.equal(lines[0], '\uFEFF' + HEADER);
    assert.equal(lines[1], [date, time, 'Петя Р.', 'браузер', exercise, stage, errorsCell, grade, right,
                            wrong, hints, lines[1].split(';')[11], 'выполнено'].join(';'));
    assert.match(lines[1].split(';')[11], /^\d+$/);
    assert.equal(lines[2], '');

    // «Очистить» asks first: refused, the rows stay; agreed, they are gone.
    page.once('dialog', d => d.dismiss());
    await page.click('#results .clear');
    assert.equal((await tableRows(page)).length, 1);
    page.once('dialog', d => d.accept());
    await page.click('#results .clear');
    assert.equal((await tableRows(page)).length, 0);
    assert.ok(await page.isVisible('#results .empty'));
    assert.ok(await page.isDisabled('#results .download'));
    assert.equal(await page.evaluate(() => localStorage.getItem('algo.results')), null);
    await page.click('#results .close');
    // The dialog's close event, a moment after the click, gives the screen the keys again.
    await page.waitForFunction(() => document.activeElement?.id === 'screen', null,
                               {timeout: 5000});
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// The browser's storage full: the result is said lost under the screen and
// offered for download at once (from the page's memory), the play going on.
test('site: a result the browser cannot keep is offered at once', async () => {
  const {page, errors} = await playPart(`${site}?part=4&clock=${ROUTES[4].clock}&pupil=Full`, 4, () => {
    Storage.prototype.setItem = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  assert.match(await page.textContent('#messages'), /Результат не сохранён в браузере \(QuotaExceededError\)/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#results-save')]);
  const lines = readFileSync(await download.path(), 'utf8').split('\r\n');
  assert.equal(lines[1].split(';')[2], 'Full');
  await page.click('#results-open');
  assert.equal((await tableRows(page)).length, 1);
  assert.deepEqual(errors, []);
  await page.close();
});

// A damaged store is shown as such and can be cleared; its good rows show.
const DAMAGED = [
  {kept: '[null]', rows: 0},
  {kept: '{"rows": 1}', rows: 0},
  {kept: 'not json', rows: 0},
  {kept: '[1, "x", {"date": "2026-01-05", "pupil": "Оля", "grade": 4}]', rows: 1},
];
for (const {kept, rows} of DAMAGED) {
  test(`site: a damaged store ${kept}`, async () => {
    const {page, errors} = await watchedPage(browser.context);
    await page.goto(site + '?pupil=x');
    await page.evaluate(value => localStorage.setItem('algo.results', value), kept);
    await page.click('#results-open');
    assert.ok(await page.isVisible('#results'));
    assert.equal((await tableRows(page)).length, rows);
    assert.match(await page.textContent('#results .empty'), /повреждены/);
    assert.ok(await page.isEnabled('#results .clear'));
    page.once('dialog', d => d.accept());
    await page.click('#results .clear');
    assert.equal(await page.evaluate(() => localStorage.getItem('algo.results')), null);
    assert.match(await page.textContent('#results .empty'), /Результатов пока нет/);
    assert.deepEqual(errors, []);
    await page.close();
  });
}
