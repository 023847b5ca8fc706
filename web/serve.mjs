// A static file server for the built site (./web.sh --serve and the browser
// tests), on serve-static: it decodes and confines paths, and knows .wasm.
// Usage: node serve.mjs FOLDER [PORT] [--lan]; PORT 0 picks a free one.
// Without --lan only this computer reaches it (127.0.0.1); with --lan every
// address of the computer is bound and the addresses for other computers
// are printed.
import {createServer} from 'node:http';
import {networkInterfaces} from 'node:os';
import serveStatic from 'serve-static';

// What a browser shows of a refusal: a teacher may read it.
const STATUS_TEXT = {400: 'Неверный адрес', 403: 'Доступ запрещён', 404: 'Файл не найден'};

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
      response.end((STATUS_TEXT[status] || 'Ошибка сервера') + '\n');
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
    console.error('Как запустить: node serve.mjs ПАПКА [ПОРТ] [--lan]');
    process.exit(64);
  }
  const server = await serve(folder, Number(port), lan ? '0.0.0.0' : '127.0.0.1').catch(e => {
    console.error(e.code === 'EADDRINUSE'
        ? `Порт ${port} занят другой программой: назовите другой, например ./web.sh --serve 8081`
        : `Не удалось открыть порт ${port}: ${e.message}`);
    process.exit(1);
  });
  const bound = server.address().port;
  console.log(`Сайт из папки ${folder} открыт по адресу http://127.0.0.1:${bound}/`);
  if (lan) {
    for (const address of lanAddresses())
      console.log(`Адрес для учеников: http://${address}:${bound}/`);
    console.log('Внимание: сайт открывается с любого компьютера этой сети. Остановить: Ctrl+C.');
  } else {
    console.log('Его открывает только этот компьютер. Остановить: Ctrl+C.');
  }
}
