// The page's files as both servers send them (lexorb-serve, and the game server's web version over
// https): the Brotli or gzip form made at build time to a client that accepts it, the file as it is
// to one that does not, each form with its own length and tag, HEAD and range requests answered as
// a GET is, and long-lived caching for the hashed assets only.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import path from 'node:path';
import zlib from 'node:zlib';
import { pageDir, startServer } from './harness.js';
import { makeCertificates, startGameServer } from './gameserver.js';

const hostName = 'lexorb.test';

// The answer as it came, body undecoded.
function fetchRaw(server, file, headers = {}, method = 'GET') {
  const { origin, prefix, ca } = server;
  const url = new URL(prefix + file, origin);
  const client = url.protocol === 'https:' ? https : http;
  return new Promise((resolve, reject) => {
    const request = client.request(url, { method, headers, ca, servername: ca ? hostName : undefined, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

function decoded(answer) {
  const coding = answer.headers['content-encoding'];
  if (coding === 'br') return zlib.brotliDecompressSync(answer.body);
  if (coding === 'gzip') return zlib.gunzipSync(answer.body);
  assert.equal(coding, undefined);
  return answer.body;
}

const assetNamed = (pattern) => {
  const name = fs.readdirSync(path.join(pageDir, 'assets')).find((file) => pattern.test(file));
  assert.ok(name, `no asset matches ${pattern}`);
  return `assets/${name}`;
};

// Accept-Encoding as clients send it, and the coding each must get.
const codingCases = [
  { accept: 'gzip, deflate, br, zstd', coding: 'br' },
  { accept: 'gzip, deflate', coding: 'gzip' },
  { accept: 'br;q=0, gzip', coding: 'gzip' },
  { accept: 'gzip;q=1.0, br;q=0.5', coding: 'gzip' },
  { accept: 'br;q=oops, gzip;q=0.2', coding: 'gzip' },
  { accept: 'BR', coding: 'br' },
  { accept: '*', coding: 'br' },
  { accept: 'gzip;q=0, *', coding: 'br' },
  { accept: '*;q=0', coding: undefined },
  { accept: 'identity', coding: undefined },
  { accept: 'deflate, zstd', coding: undefined },
  { accept: undefined, coding: undefined },
];

describe('the page\'s files, compressed for clients that accept it', () => {
  const servers = [];
  let tls;
  before(async () => {
    const local = await startServer(0);
    servers.push({ label: 'lexorb-serve', origin: local.origin, prefix: '/', stop: local.stop });
    const { folder, spki } = makeCertificates([hostName]);
    tls = folder;
    const { server, port } = await startGameServer(folder);
    servers.push({ label: 'the game server', origin: `https://127.0.0.1:${port}`, prefix: '/lexorb/', ca: fs.readFileSync(path.join(folder, 'ca.pem')),
      stop: () => server.kill('SIGKILL') });
    assert.ok(spki);
  });
  after(() => {
    for (const server of servers) server.stop();
    if (tls) fs.rmSync(tls, { recursive: true, force: true });
  });

  it('sends each client the form it accepts, with its length and Vary, and the same bytes once decoded', async () => {
    // The page itself (the path of the folder), the wasm, and a font, which compression does not shrink.
    const files = [
      { request: '', onDisk: 'index.html', compressed: true },
      { request: assetNamed(/\.wasm$/), compressed: true },
      { request: assetNamed(/\.woff2$/), compressed: false },
    ];
    for (const server of servers)
      for (const file of files) {
        const plain = fs.readFileSync(path.join(pageDir, file.onDisk ?? file.request));
        const tags = new Set();
        for (const { accept, coding } of codingCases) {
          const what = `${server.label}, ${file.onDisk ?? file.request}, Accept-Encoding ${accept}`;
          const answer = await fetchRaw(server, file.request, accept === undefined ? {} : { 'Accept-Encoding': accept });
          assert.equal(answer.status, 200, what);
          assert.equal(answer.headers['content-encoding'], file.compressed ? coding : undefined, what);
          assert.match(answer.headers.vary ?? '', /Accept-Encoding/i, what);
          assert.equal(Number(answer.headers['content-length']), answer.body.length, what);
          assert.ok(decoded(answer).equals(plain), what);
          if (answer.headers['content-encoding']) assert.ok(answer.body.length < plain.length, what);
          tags.add(`${answer.headers['content-encoding']} ${answer.headers.etag}`);
        }
        // One tag per form, never one tag for two forms.
        const forms = new Set([...tags].map((entry) => entry.split(' ')[0]));
        const etags = new Set([...tags].map((entry) => entry.split(' ')[1]));
        assert.equal(tags.size, forms.size, `${server.label}, ${file.request}: ${[...tags].join('; ')}`);
        assert.equal(etags.size, forms.size, `${server.label}, ${file.request}: ${[...tags].join('; ')}`);
      }
  });

  it('answers HEAD, ranges and revalidation as a GET of the same form, and caches the hashed assets for good', async () => {
    const wasm = assetNamed(/\.wasm$/);
    for (const server of servers) {
      for (const accept of ['br', 'gzip', 'identity']) {
        const what = `${server.label}, Accept-Encoding ${accept}`;
        const get = await fetchRaw(server, wasm, { 'Accept-Encoding': accept });
        const head = await fetchRaw(server, wasm, { 'Accept-Encoding': accept }, 'HEAD');
        assert.equal(head.status, 200, what);
        assert.equal(head.body.length, 0, what);
        for (const field of ['content-length', 'content-encoding', 'content-type', 'etag', 'vary', 'cache-control'])
          assert.equal(head.headers[field], get.headers[field], `${what}: ${field}`);
        // Neither server answers ranges: a range request gets the whole form, as before compression.
        const ranged = await fetchRaw(server, wasm, { 'Accept-Encoding': accept, Range: 'bytes=0-99' });
        assert.equal(ranged.status, 200, what);
        assert.equal(ranged.headers['content-range'], undefined, what);
        assert.ok(ranged.body.equals(get.body), what);
        // The tag held names this form: 304; held by a client that now takes another form: the new form.
        const again = await fetchRaw(server, wasm, { 'Accept-Encoding': accept, 'If-None-Match': get.headers.etag });
        assert.equal(again.status, 304, what);
        assert.equal(again.body.length, 0, what);
        assert.match(again.headers.vary ?? '', /Accept-Encoding/i, what);
        const other = accept === 'br' ? 'gzip' : 'br';
        const changed = await fetchRaw(server, wasm, { 'Accept-Encoding': other, 'If-None-Match': get.headers.etag });
        assert.equal(changed.status, 200, what);
        assert.equal(changed.headers['content-encoding'], other, what);
      }
      for (const [file, cacheControl] of [[wasm, 'public, max-age=31536000, immutable'], [assetNamed(/^index-.*\.js$/), 'public, max-age=31536000, immutable'],
        ['', 'no-cache'], ['sw.js', 'no-cache'], ['manifest.webmanifest', 'no-cache']]) {
        const answer = await fetchRaw(server, file, { 'Accept-Encoding': 'br' }, 'HEAD');
        assert.equal(answer.headers['cache-control'], cacheControl, `${server.label}, ${file}`);
      }
    }
  });
});
