// Runs the page's program (build-web/algo.js and algo.wasm) under node,
// headless, in a memory file system: the files given are put in its working
// folder, and whatever the run left in the folders asked for is read back.
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join} from 'node:path';

export function loadWasmProgram(webDir) {
  const require = createRequire(import.meta.url);
  const createAlgo = require(join(webDir, 'algo.js'));
  const compiled = new WebAssembly.Module(readFileSync(join(webDir, 'algo.wasm')));
  return {createAlgo, compiled};
}

function readTree(FS, dir, out, prefix = '') {
  for (const name of FS.readdir(dir)) {
    if (name === '.' || name === '..') continue;
    const path = dir + '/' + name;
    if (FS.isDir(FS.stat(path).mode)) readTree(FS, path, out, prefix + name + '/');
    else out[prefix + name] = FS.readFile(path);
  }
}

// files: {name: Uint8Array|string, or null for an empty folder}; collect:
// folders, made before the run and read back after it. Resolves to
// {code, stdout, stderr, files: {"folder/name": Uint8Array}, FS}.
export async function runWasm(program, args, files, collect = []) {
  let code = null;
  const stdout = [], stderr = [];
  const m = await program.createAlgo({
    arguments: args,
    print: line => stdout.push(line + '\n'),
    printErr: line => stderr.push(line),
    quit: (status, toThrow) => {
      code = status;
      throw toThrow;
    },
    instantiateWasm(imports, receive) {
      receive(new WebAssembly.Instance(program.compiled, imports), program.compiled);
      return {};
    },
    preRun: [mod => {
      for (const dir of collect) mod.FS.mkdirTree(dir);
      for (const [name, data] of Object.entries(files))
        data === null ? mod.FS.mkdirTree(name) : mod.FS.writeFile(name, data);
    }],
  });
  const out = {};
  for (const dir of collect)
    if (m.FS.analyzePath(dir).exists) readTree(m.FS, dir, out, dir + '/');
  return {code, stdout: stdout.join(''), stderr: stderr.join('\n'), files: out, FS: m.FS};
}
