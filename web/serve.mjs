// A static file server for the built site (./web.sh --serve and the browser
// tests), on serve-static: it decodes and confines paths, and knows .wasm.
// Usage: node serve.mjs FOLDER [PORT] [--lan]; PORT 0 picks a free one.
// Without --lan only this computer reaches it (127.0.0.1); with --lan every
// address of the computer is bound and the addresses for other computers
// are printed.
import {createServer} from 'node:http';
import {networkInterfaces} from 'node:os';
import serveStatic from 'serve-static';

const STATUS_TEXT = {400: 'Bad Request', 403: 'Forbidden', 404: 'Not Found'};

export function serve(folder, port = 0, host = '127.0.0.1') {
  const files = serveStatic(folder, {
    fallthrough: false,
    cacheControl: false,
    setHeaders: (response, path) => {
      response.setHeader('Cache-Control', 'no-cache');
      if (path.endsWith('.keys')) response.setHeader('Content-Type', 'text/plain; charset=utf-8');
    },
  });
  const server = createServer((request, response) => {
    files(request, response, error => {
      const status = error?.statusCode || error?.status || 500;
      response.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'});
      response.end((STATUS_TEXT[status] || 'Error') + '\n');
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// The IPv4 addresses other computers on the local network can reach.
export function lanAddresses() {
  return Object.values(networkInterfaces())
      .flat()
      .filter(a => a && a.family === 'IPv4' && !a.internal)
      .map(a => a.address);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const lan = args.includes('--lan');
  const [folder, port = '8080'] = args.filter(a => a !== '--lan');
  if (!folder || !/^\d+$/.test(port) || Number(port) > 65535) {
    console.error('Usage: node serve.mjs FOLDER [PORT] [--lan]');
    process.exit(64);
  }
  const server = await serve(folder, Number(port), lan ? '0.0.0.0' : '127.0.0.1').catch(e => {
    console.error(`Cannot serve on port ${port}: ${e.message}`);
    process.exit(1);
  });
  const bound = server.address().port;
  console.log(`Serving ${folder} on http://127.0.0.1:${bound}/`);
  if (lan) {
    for (const address of lanAddresses())
      console.log(`Pupils type: http://${address}:${bound}/`);
    console.log('Warning: every computer on this network can now open the site; stop it with Ctrl+C.');
  }
}
