// The game server as players reach it, for the browser tests: a test CA and a server certificate for
// the given host names made in a temporary folder, the server started over https on a free port, and a
// browser that maps those names to 127.0.0.1 and trusts that certificate alone.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { pageDir } from './harness.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const serverProgram = process.env.LEXORB_SERVER || path.join(root, 'build/native/server/lexorb-server');

// The game server host the page was built for (the host of LEXORB_GAME_SERVER in the wasm build).
export function configuredServerHost() {
  const cache = fs.readFileSync(path.join(root, 'build/wasm/CMakeCache.txt'), 'utf8');
  const origin = cache.match(/^LEXORB_GAME_SERVER:\w+=(.*)$/m);
  if (!origin) throw new Error('LEXORB_GAME_SERVER is not in the wasm build\'s cache');
  return new URL(origin[1]).hostname;
}

// A CA, and a server certificate for the host names signed by it; returns the folder and the hash of
// the certificate's public key, which the browser is told to accept for this run.
export function makeCertificates(hostNames) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lexorb-tls-'));
  const run = (...args) => execFileSync('openssl', args, { cwd: folder, stdio: 'pipe' });
  run('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=lexorb test CA', '-keyout', 'ca.key', '-out', 'ca.pem');
  run('req', '-newkey', 'rsa:2048', '-nodes', '-subj', `/CN=${hostNames[0]}`, '-keyout', 'server.key', '-out', 'server.csr');
  const names = hostNames.map((name) => `DNS:${name}`).join(',');
  fs.writeFileSync(path.join(folder, 'server.ext'), `subjectAltName=${names}\nextendedKeyUsage=serverAuth\n`);
  run('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '2', '-extfile', 'server.ext', '-out', 'server.pem');
  const spki = execFileSync('sh', ['-c', 'openssl x509 -in server.pem -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64'],
    { cwd: folder }).toString().trim();
  return { folder, spki };
}

// The server over https with the certificates of `makeCertificates`, its data in the same folder; on
// a free port, or on `port` when it is started again after being stopped.
export async function startGameServer(folder, extraArguments = [], { port = 0 } = {}) {
  const server = spawn(serverProgram, ['--port', String(port), '--page', pageDir, '--data', path.join(folder, 'data'),
    '--tls-cert', path.join(folder, 'server.pem'), '--tls-key', path.join(folder, 'server.key'), '--access-log', 'off',
    ...extraArguments],
  { stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  for await (const chunk of server.stdout) {
    output += chunk;
    const match = output.match(/listening on https:\/\/[^:]+:(\d+)\//);
    if (match) return { server, port: Number(match[1]) };
  }
  throw new Error(`the server did not start: ${output}`);
}

// `automated: false` launches the browser without the flags that tell pages automation drives them,
// as a player's browser is.
export async function launchMappedBrowser(hostNames, spki, { automated = true } = {}) {
  const rules = hostNames.map((name) => `MAP ${name} 127.0.0.1`).join(',');
  return chromium.launch({
    executablePath: process.env.LEXORB_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--host-resolver-rules=${rules}`,
      `--ignore-certificate-errors-spki-list=${spki}`,
      ...(automated ? [] : ['--disable-blink-features=AutomationControlled'])],
    ...(automated ? {} : { ignoreDefaultArgs: ['--enable-automation'] }),
  });
}
