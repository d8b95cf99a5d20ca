// The web version from the game server over https, as players get it: a test CA and a certificate for
// a test host name made here, the host name mapped to 127.0.0.1, the CA trusted by the test's own
// browser profile only. The page loads, its offline worker takes over, the server goes away, and the
// page reloads from the worker's copy and plays a level.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { finished, pageDir, swipeWord } from './harness.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const serverProgram = process.env.LEXORB_SERVER || path.join(root, 'build/native/server/lexorb-server');
const hostName = 'lexorb.test';

// A CA, and a server certificate for the test host name signed by it.
function makeCertificates(folder) {
  const run = (...args) => execFileSync('openssl', args, { cwd: folder, stdio: 'pipe' });
  run('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=lexorb test CA', '-keyout', 'ca.key', '-out', 'ca.pem');
  run('req', '-newkey', 'rsa:2048', '-nodes', '-subj', `/CN=${hostName}`, '-keyout', 'server.key', '-out', 'server.csr');
  fs.writeFileSync(path.join(folder, 'server.ext'), `subjectAltName=DNS:${hostName}\nextendedKeyUsage=serverAuth\n`);
  run('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '2', '-extfile', 'server.ext', '-out', 'server.pem');
  // The public key's hash is what the browser is told to accept for this run.
  const spki = execFileSync('sh', ['-c', 'openssl x509 -in server.pem -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64'],
    { cwd: folder }).toString().trim();
  return spki;
}

async function startServer(folder) {
  const server = spawn(serverProgram, ['--port', '0', '--page', pageDir, '--data', path.join(folder, 'data'),
    '--tls-cert', path.join(folder, 'server.pem'), '--tls-key', path.join(folder, 'server.key'), '--access-log', 'off'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  for await (const chunk of server.stdout) {
    output += chunk;
    const match = output.match(/listening on https:\/\/[^:]+:(\d+)\//);
    if (match) return { server, port: Number(match[1]) };
  }
  throw new Error(`the server did not start: ${output}`);
}

describe('the web version from the game server', () => {
  const state = {};
  before(async () => {
    state.folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lexorb-offline-'));
    const spki = makeCertificates(state.folder);
    Object.assign(state, await startServer(state.folder));
    state.browser = await chromium.launch({
      executablePath: process.env.LEXORB_CHROMIUM || '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--host-resolver-rules=MAP ${hostName} 127.0.0.1`,
        `--ignore-certificate-errors-spki-list=${spki}`],
    });
  });
  after(async () => {
    await state.browser?.close();
    state.server?.kill('SIGKILL');
    fs.rmSync(state.folder, { recursive: true, force: true });
  });

  it('loads over https, keeps working offline from the worker, and a level is played', async () => {
    const context = await state.browser.newContext({ viewport: { width: 1100, height: 800 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    page.problems = [];
    page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
    page.on('console', (message) => { if (message.type() === 'error') page.problems.push(`console: ${message.text()}`); });
    page.browserContext = context;
    const address = `https://${hostName}:${state.port}/lexorb/?debug`;

    const first = await page.goto(address);
    assert.equal(first.status(), 200);
    assert.match(first.headers()['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    // The worker takes over this page (the page registers it itself once the start-up does; the
    // registration is the same either way).
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration('./') || await navigator.serviceWorker.register('./sw.js');
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      return registration.scope;
    });
    // Through the worker now: the page and every file it loads are copied, the word list among them.
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    await page.evaluate(() => lexorb.dictReady);
    const cached = await page.evaluate(async () => (await (await caches.open('lexorb-v1')).keys()).map((request) => new URL(request.url).pathname));
    assert.ok(cached.includes('/lexorb/'), cached.join(' '));
    assert.ok(cached.some((name) => name.endsWith('.wasm')), cached.join(' '));

    // The server goes away: nothing answers on its port any more.
    state.server.kill('SIGTERM');
    await once(state.server, 'exit');
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    assert.ok(await page.evaluate(() => lexorb.start(0, '')));
    const run = await page.evaluate(() => lexorb.run);
    for (const slot of run.slots) await swipeWord(page, slot.word);
    await page.waitForFunction(() => lexorb.ended);
    assert.equal((await page.evaluate(() => lexorb.save)).level, 1);
    await finished(page);
  });
});
