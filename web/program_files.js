// The program's files for a page: the one-file pages (algo.html,
// worksheets.html) carry them in themselves, the site fetches them from its
// folder, which a browser refuses for a page opened from disk.
'use strict';
window.algoProgram = (() => {
  async function gunzip(base64) {
    const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  const fromDisk = location.protocol === 'file:';

  // A file beside the page; null when it is not there.
  async function fetchBytes(name) {
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      if (fromDisk) return null;
      throw e;
    }
    if (!response.ok) return null;
    return new Uint8Array(await response.arrayBuffer());
  }

  // oneFile: the name of the page's one-file form, for the message.
  async function load(oneFile) {
    const embedded = window.ALGO_EMBEDDED;
    const [wasm, res] = embedded
        ? await Promise.all([gunzip(embedded.wasm), gunzip(embedded.res)])
        : await Promise.all([fetchBytes('algo.wasm'), fetchBytes('algo.res')]);
    if (!wasm && fromDisk)
      throw new Error('Открытая с диска, эта страница не может прочитать файлы рядом с собой. ' +
                      'Откройте ' + oneFile + ' (вся программа в одном файле) ' +
                      'или выложите эту папку на веб-сервер.');
    if (!wasm) throw new Error('algo.wasm не найден');
    return {compiled: await WebAssembly.compile(wasm), res};
  }

  return {load, fetchBytes, fromDisk};
})();
