// The pages' modules under node: they import the program's tables by the
// names the bundler gives them ('algo-exercises', 'algo-journal'), which
// resolve here to the native build's files (ALGO_NATIVE_BUILD, default
// build/). A test imports web/NAME with `await webModule('NAME')`: the names
// must resolve before a module that uses them is linked.
import {register} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.ALGO_NATIVE_BUILD || join(root, 'build');
const TABLES = {'algo-exercises': 'exercises.js', 'algo-journal': 'journal_table.js'};
const urls = Object.fromEntries(Object.entries(TABLES).map(
    ([name, file]) => [name, pathToFileURL(join(build, file)).href]));

const hooks = `export async function resolve(specifier, context, next) {
  const urls = ${JSON.stringify(urls)};
  return urls[specifier] ? {url: urls[specifier], shortCircuit: true} : next(specifier, context);
}`;
register('data:text/javascript,' + encodeURIComponent(hooks));

/** @param {string} name a module of web/, such as journal.js */
export const webModule = name => import(pathToFileURL(join(root, 'web', name)).href);
