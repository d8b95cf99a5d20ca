// A go-between for the page and the game server that can cut one sync exchange short, as the server
// going down mid-exchange does. The page speaks https to it (with the server's own certificate) and it
// passes every request on to the game server. Armed, it takes the next POST to /api/sync and either
// kills the server before passing it on (the exchange never happened), or passes it on, waits for the
// answer to begin (the server commits an exchange before it answers), then kills the server and drops
// the page's connection without a byte of the answer (the exchange happened, its answer was lost).
// While the server is down, every request has its connection dropped.
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { once } from 'node:events';

export const Cut = Object.freeze({ beforeCommit: 'before-commit', afterCommit: 'after-commit' });

// `target`: { server (the child process), port }; replace it with `proxy.target = …` after a restart.
export async function startOutageProxy(folder, hostName, target) {
  const ca = fs.readFileSync(path.join(folder, 'ca.pem'));
  const proxy = {
    target,
    port: 0,
    exchanges: [],   // the sync requests the server answered, as sent
    armed: null,     // { mode, settle } while a cut is waiting for its exchange
  };

  const stopServer = async () => {
    const { server } = proxy.target;
    if (server.exitCode === null && server.signalCode === null) {
      server.kill('SIGKILL');
      await once(server, 'exit');
    }
  };

  const listener = https.createServer({
    key: fs.readFileSync(path.join(folder, 'server.key')),
    cert: fs.readFileSync(path.join(folder, 'server.pem')),
  }, async (request, response) => {
    const chunks = [];
    for await (const chunk of request) chunks.push(chunk);
    const body = Buffer.concat(chunks);
    const isSync = request.method === 'POST' && request.url.split('?')[0] === '/api/sync';
    const cut = isSync ? proxy.armed : null;
    if (cut) proxy.armed = null;
    if (cut?.mode === Cut.beforeCommit) {
      await stopServer();
      request.socket.destroy();
      cut.settle({ status: null });
      return;
    }
    const upstream = https.request({
      host: '127.0.0.1', port: proxy.target.port, servername: hostName, ca, agent: false,
      method: request.method, path: request.url, headers: request.headers,
    });
    upstream.on('error', () => request.socket.destroy());
    upstream.on('response', async (answer) => {
      if (isSync) proxy.exchanges.push(JSON.parse(body.toString()));
      if (cut) {
        answer.destroy();
        await stopServer();
        request.socket.destroy();
        cut.settle({ status: answer.statusCode });
        return;
      }
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    upstream.end(body);
  });
  listener.listen(0, '127.0.0.1');
  await once(listener, 'listening');
  proxy.port = listener.address().port;

  // Arms the cut; resolves with { status } once it has happened: the status the server answered with
  // (after the commit) or null (the request never reached it).
  proxy.cutNextExchange = (mode) => new Promise((settle) => { proxy.armed = { mode, settle }; });
  proxy.close = () => {
    listener.closeAllConnections();
    listener.close();
  };
  return proxy;
}
