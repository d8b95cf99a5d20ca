// The web version from the game server over https, as players get it: a test CA and a certificate for
// a test host name made here, the host name mapped to 127.0.0.1, the CA trusted by the test's own
// browser profile only. The page loads, its offline worker takes over, the server goes away, and the
// page reloads from the worker's copy and plays a level, and a card shows the meanings the worker kept.
// The files come Brotli-compressed, and the worker keeps them as the browser decoded them.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { launchMappedBrowser, makeCertificates, startGameServer } from './gameserver.js';
import { clickAction, finished, meaningsFile, newContext, pageDir, swipeWord } from './harness.js';

const hostName = 'lexorb.test';

describe('the web version from the game server', () => {
  const state = {};
  before(async () => {
    const { folder, spki } = makeCertificates([hostName]);
    state.folder = folder;
    Object.assign(state, await startGameServer(folder));
    state.browser = await launchMappedBrowser([hostName], spki);
  });
  after(async () => {
    await state.browser?.close();
    state.server?.kill('SIGKILL');
    fs.rmSync(state.folder, { recursive: true, force: true });
  });

  it('loads over https, keeps working offline from the worker, and a level is played', async () => {
    const context = await newContext(state.browser);
    const page = await context.newPage();
    page.problems = [];
    page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
    page.on('console', (message) => { if (message.type() === 'error') page.problems.push(`console: ${message.text()}`); });
    page.browserContext = context;
    const address = `https://${hostName}:${state.port}/lexorb/?debug`;
    // What the first load's files came as: the browser accepts Brotli over https.
    const codings = new Map();
    page.on('response', (response) => codings.set(new URL(response.url()).pathname, response.headers()['content-encoding']));

    const first = await page.goto(address);
    assert.equal(first.status(), 200);
    assert.match(first.headers()['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    // The page registers its worker itself once it has loaded; the worker then takes the page over.
    const scope = await page.evaluate(async () => {
      const late = new Promise((resolve, reject) => setTimeout(() => reject(new Error('no worker registered')), 10000));
      const registration = await Promise.race([navigator.serviceWorker.ready, late]);
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      return registration.scope;
    });
    assert.equal(scope, `https://${hostName}:${state.port}/lexorb/`);
    // Through the worker now: the page and every file it loads are copied, the word list among them.
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    await page.evaluate(() => lexorb.dictReady);
    const cached = await page.evaluate(async () => (await (await caches.open('lexorb-v1')).keys()).map((request) => new URL(request.url).pathname));
    assert.ok(cached.includes('/lexorb/'), cached.join(' '));
    assert.ok(cached.some((name) => name.endsWith('.wasm')), cached.join(' '));
    assert.ok(!cached.some((name) => meaningsFile.test(name)), 'the meanings wait for the first card');
    // The files came compressed, and the worker keeps what it got: the bytes the browser decoded.
    const wasmName = cached.find((name) => name.endsWith('.wasm'));
    assert.equal(codings.get(wasmName), 'br');
    assert.equal(codings.get('/lexorb/'), 'br');
    const kept = await page.evaluate(async (name) => {
      const cache = await caches.open('lexorb-v1');
      const key = (await cache.keys()).find((request) => new URL(request.url).pathname === name);
      return (await (await cache.match(key)).arrayBuffer()).byteLength;
    }, wasmName);
    assert.equal(kept, fs.statSync(path.join(pageDir, 'assets', path.basename(wasmName))).size);
    // The first card fetches the meanings (here the licence from how to play), and the worker keeps them.
    await clickAction(page, 'how');
    await page.click('#how-licence');
    await page.waitForSelector('#meaning-card .meaning-licence p');
    await page.keyboard.press('Escape');
    await page.waitForFunction(async (pattern) => (await (await caches.open('lexorb-v1')).keys())
      .some((request) => new RegExp(pattern).test(new URL(request.url).pathname)), meaningsFile.source);

    // The server goes away: nothing answers on its port any more.
    state.server.kill('SIGTERM');
    await once(state.server, 'exit');
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    assert.ok(await page.evaluate(() => lexorb.start(0, '')));
    const run = await page.evaluate(() => lexorb.run);
    // Offline, a found word's card reads the meanings the worker kept.
    await swipeWord(page, 'top');
    await page.keyboard.press('?');
    await page.waitForSelector('#meaning-card .meaning-senses li');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
    for (const slot of run.slots) if (slot.word !== 'top') await swipeWord(page, slot.word);
    await page.waitForFunction(() => lexorb.ended);
    assert.equal((await page.evaluate(() => lexorb.save)).level, 1);
    await finished(page);
  });
});
