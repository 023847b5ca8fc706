// The page's journal (web/journal.js) writes a name as the program's own
// journal does: for each name of the table, the native program's line with
// that pupil holds exactly the field the page makes of it.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {webModule} from './generated.mjs';
import {runNative} from './native.mjs';

const {field} = await webModule('journal.js');

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeBuild = process.env.ALGO_NATIVE_BUILD || join(root, 'build');

const NAMES = ['Петя Иванов', 'Иванов; Петя', 'Иванов, Петя', 'Иванов\tПетя', 'Петя "Пётр"',
               'a\nb', 'a\rb', ' Аня ', '=1+2', '+7', '-3', '@SUM(A1)', '\t=1+2', '0123', '1e5',
               '2027-01-01', '12:30', ' 5', '.5', 'TRUE', 'false', 'ложь', 'Ложь', 'иСТИНА', 'Аня 7Б',
               "'x"];

test('a pupil\'s name is one field, and text, alike in the program and the page', () => {
  const res = readFileSync(join(nativeBuild, 'algo.res'));
  for (const name of NAMES) {
    const run = runNative(nativeBuild, ['--headless', '--keys', 'esc.keys', '--part', '1',
                                        '--pupil', name, '--journal', 'out/j.csv'],
                          {'algo.res': res, 'esc.keys': 'Esc\n'});
    assert.equal(run.code, 0, JSON.stringify(name));
    const text = run.files['out/j.csv'].toString();
    const line = text.slice(text.indexOf('\r\n') + 2);
    // date;time;pupil;...
    const pupil = line.slice(line.indexOf(';', line.indexOf(';') + 1) + 1);
    assert.ok(pupil.startsWith(field(name, true) + ';'),
              `${JSON.stringify(name)}: the program wrote ${JSON.stringify(pupil.slice(0, 30))}, ` +
              `the page ${JSON.stringify(field(name, true))}`);
  }
  // Numbers and dates of the other columns stay values.
  assert.equal(field(5), '5');
  assert.equal(field('2027-01-01'), '2027-01-01');
});
