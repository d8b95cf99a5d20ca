// The player key and cloud sync between two devices: two browser profiles against the real game
// server over https. A earns and spends, turns the key on; B types A's key and gets A's gems and looks;
// both change their balance, sync, and end with the same balance, no gem counted twice.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchMappedBrowser, makeCertificates, startGameServer } from './gameserver.js';
import { finished } from './harness.js';

const hostName = 'lexorb.test';
const shotsDir = process.env.LEXORB_SHOTS_DIR || path.join(os.tmpdir(), 'lexorb-sync-shots');

const lastToast = (page) => page.locator('#meta-toasts .meta-toast').last().textContent();
const store = (page) => page.evaluate(() => lexorbMeta.debug().store);

// A record laid into a fresh profile before its first start only.
function firstRecord(record) {
  return `if (!localStorage.getItem('tarnel.vm.lexorb')) localStorage.setItem('tarnel.vm.lexorb', ${JSON.stringify(JSON.stringify(record))});`;
}

async function openDevice(state, { width = 1100, height = 800, init } = {}) {
  const context = await state.browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
  page.on('console', (message) => { if (message.type() === 'error') page.problems.push(`console: ${message.text()}`); });
  page.browserContext = context;
  if (init) await page.addInitScript(init);
  await page.goto(`https://${hostName}:${state.port}/lexorb/?debug&season=winter`);
  await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
  return page;
}

async function openKeyTab(page) {
  if (!(await page.locator('#meta-panel').evaluate((layer) => !layer.classList.contains('hidden'))))
    await page.click('#meta-bar-shop');
  await page.click('[data-action="tab"][data-arg="key"]');
}

// The page is hidden, as when the window is minimised or closed: a dirty record goes out with keep-alive.
async function hideAndSettle(page) {
  const before = (await store(page)).seq;
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  await page.waitForFunction((seq) => lexorbMeta.debug().store.seq > seq, before);
}

describe('player key and cloud sync', () => {
  const state = {};
  before(async () => {
    const { folder, spki } = makeCertificates([hostName]);
    state.folder = folder;
    Object.assign(state, await startGameServer(folder));
    state.browser = await launchMappedBrowser([hostName], spki);
    fs.mkdirSync(shotsDir, { recursive: true });
  });
  after(async () => {
    await state.browser?.close();
    state.server?.kill('SIGKILL');
    fs.rmSync(state.folder, { recursive: true, force: true });
  });

  it('carries gems and looks to a second device, and both balances agree', async () => {
    const a = await openDevice(state, { init: firstRecord({ v: 1, gems: 1000, pend: 1000 }) });
    const b = await openDevice(state);

    // A buys a look, then turns the key on.
    await a.click('#meta-bar-shop');
    await a.getByRole('button', { name: 'Buy Aurora scenery for 300 gems' }).click();
    assert.equal((await store(a)).gems, 700);
    await openKeyTab(a);
    assert.equal(await a.locator('[data-action="makekey"]').textContent(), 'Get my tarnel key');
    await a.screenshot({ path: path.join(shotsDir, 'key-off-1100x800.png') });
    await a.click('[data-action="makekey"]');
    await a.waitForFunction(() => lexorbMeta.debug().store.synced === true);
    const shownKey = (await a.locator('#meta-key-text').textContent()).trim();
    assert.match(shownKey, /^TAR(-[0-9A-HJKMNP-TV-Z]{5}){4}$/);
    const aStart = await store(a);
    assert.equal(aStart.pend, 0);
    assert.equal(aStart.gems, 700);
    assert.ok(aStart.inv.length > 0);
    await a.screenshot({ path: path.join(shotsDir, 'key-on-1100x800.png') });

    // B types the key in its own spelling: lower case, spaces, no prefix; the game never hears the keys.
    await openKeyTab(b);
    const typed = shownKey.slice(4).replaceAll('-', ' ').toLowerCase();
    await b.fill('#meta-key-field', typed);
    assert.equal(await b.evaluate(() => lexorb.ui.screen), 'menu');
    await b.press('#meta-key-field', 'Enter');
    await b.waitForFunction(() => [...document.querySelectorAll('#meta-toasts .meta-toast')].some((toast) => toast.textContent.startsWith('Welcome back')));
    const bJoined = await store(b);
    assert.equal(bJoined.gems, aStart.gems);
    assert.deepEqual([...bJoined.inv].sort(), [...aStart.inv].sort());
    assert.equal((await b.locator('#meta-key-text').textContent()).trim(), shownKey);

    // Both change their balance: A earns a season reward, B buys a look.
    await a.evaluate(() => lexorbMeta.points(10));
    await a.keyboard.press('Escape');
    await a.click('#meta-bar-season');
    await a.locator('[data-action="claim"][data-arg="0:f"]').click();
    const aEarned = (await store(a)).gems - aStart.gems;
    assert.ok(aEarned > 0);
    await b.click('[data-action="tab"][data-arg="looks"]');
    await b.locator('[data-action="buy"]').first().click();
    const bSpent = bJoined.gems - (await store(b)).gems;
    assert.ok(bSpent > 0);

    await hideAndSettle(a);
    await hideAndSettle(b);
    // A's next start syncs 1200 ms in and brings B's purchase.
    await a.reload();
    await a.waitForFunction(() => globalThis.lexorbMeta && lexorbMeta.debug().store.gems !== undefined);
    await a.waitForFunction((gems) => lexorbMeta.debug().store.gems === gems, aStart.gems + aEarned - bSpent);
    const expected = aStart.gems + aEarned - bSpent;
    assert.equal((await store(a)).gems, expected);
    assert.equal((await store(b)).gems, expected);
    for (const page of [a, b]) {
      assert.deepEqual(page.problems, []);
      await finished(page);
    }
  });

  it('shows the My key tab in the small window', async () => {
    const page = await openDevice(state, { width: 360, height: 520 });
    await openKeyTab(page);
    await page.screenshot({ path: path.join(shotsDir, 'key-off-360x520.png') });
    // A typed key of markup is refused and shown as text.
    await page.fill('#meta-key-field', '<b>TAR</b>');
    await page.click('[data-action="usekey"]');
    assert.equal(await lastToast(page), 'That does not look like a tarnel key. It starts with TAR-.');
    await page.click('[data-action="makekey"]');
    await page.waitForFunction(() => lexorbMeta.debug().store.synced === true);
    await page.screenshot({ path: path.join(shotsDir, 'key-on-360x520.png') });
    assert.deepEqual(page.problems, []);
    await finished(page);
  });
});
