// The build's gzip for what the page fetches: zopfli packs some 5 % smaller
// than zlib's best; zlib where it is missing (web.sh installs it).
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';

/** @param {string} file */
export function gzipped(file) {
  try {
    return execFileSync('zopfli', ['--i15', '-c', file], {maxBuffer: 1 << 26});
  } catch (e) {
    if (e.code !== 'ENOENT') throw e;
    return gzipSync(readFileSync(file), {level: 9});
  }
}
