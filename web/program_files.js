// The program's files for a page: the one-file pages (algo.html,
// worksheets.html) carry them in themselves, the site fetches them from its
// folder, which a browser refuses for a page opened from disk.
// @ts-check
// The program and its data come gzipped, unpacked here: a server that
// compresses nothing sends them small too. A server that sends them with a
// Content-Encoding of its own has had them unpacked already.
async function unpacked(stream) {
  const reader = stream.getReader();
  const first = await reader.read();
  const whole = new ReadableStream({
    start(controller) {
      if (!first.done) controller.enqueue(first.value);
    },
    async pull(controller) {
      const {done, value} = await reader.read();
      if (done) controller.close();
      else controller.enqueue(value);
    },
  });
  const packed = !first.done && first.value[0] === 0x1F && first.value[1] === 0x8B;
  return packed ? whole.pipeThrough(new DecompressionStream('gzip')) : whole;
}

function fromBase64(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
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

// A gzipped file of the program's, embedded or beside the page; null when
// it is not there.
async function packedStream(name) {
  const embedded = window.ALGO_EMBEDDED;
  if (embedded) return new Blob([fromBase64(embedded[name])]).stream();
  let response;
  try {
    response = await fetch(`algo.${name}.gz`);
  } catch (e) {
    if (fromDisk) return null;
    throw e;
  }
  return response.ok ? response.body : null;
}

// The WebAssembly compiles while it arrives; the data is unpacked beside it.
function fetchAndCompile() {
  return Promise.all([packedStream('wasm'), packedStream('res')]).then(([wasm, res]) => wasm && {
    compiled: WebAssembly.compileStreaming(
        unpacked(wasm).then(s => new Response(s, {headers: {'Content-Type': 'application/wasm'}}))),
    res: res && unpacked(res).then(s => new Response(s).arrayBuffer()).then(b => new Uint8Array(b)),
  });
}
// A served page starts on them as soon as this script runs, while the
// page's other scripts load and run.
const early = window.ALGO_EMBEDDED || fromDisk ? null : fetchAndCompile();
if (early) early.catch(() => {});  // load() reports it

// oneFile: the name of the page's one-file form, for the message.
async function load(oneFile) {
  const files = await (!window.ALGO_EMBEDDED && early || fetchAndCompile());
  if (!files && fromDisk)
    throw new Error('Открытая с диска, эта страница не может прочитать файлы рядом с собой. ' +
                    'Откройте ' + oneFile + ' (вся программа в одном файле) ' +
                    'или выложите эту папку на веб-сервер.');
  if (!files) throw new Error('algo.wasm не найден');
  const [compiled, res] = await Promise.all([files.compiled, files.res]);
  return {compiled, res};
}

export {load, fetchBytes, fromDisk};
