// The player key and cloud sync between two devices: two browser profiles against the real game
// server over https. A earns and spends, turns the key on; B types A's key and gets A's gems and looks;
// both change their balance, sync, and end with the same balance, no gem counted twice. Then the server
// goes down in the middle of an exchange and comes back: the page's next exchange settles it once.
// An answer that arrives while a page of the panel is open updates it in place.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import https from 'node:https';
import { launchMappedBrowser, makeCertificates, startGameServer } from './gameserver.js';
import { Cut, startOutageProxy } from './outageproxy.js';
import { finished, newContext } from './harness.js';

const hostName = 'lexorb.test';
const shotsDir = process.env.LEXORB_SHOTS_DIR || path.join(os.tmpdir(), 'lexorb-sync-shots');

const lastToast = (page) => page.locator('#meta-toasts .meta-toast').last().textContent();
const store = (page) => page.evaluate(() => lexorbMeta.debug().store);

// A record laid into a fresh profile before its first start only.
function firstRecord(record) {
  return `if (!localStorage.getItem('tarnel.vm.lexorb')) localStorage.setItem('tarnel.vm.lexorb', ${JSON.stringify(JSON.stringify(record))});`;
}

async function openDevice(state, { width = 1100, height = 800, init, prepare } = {}) {
  const context = await newContext(state.browser, { viewport: { width, height } });
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
  page.on('console', (message) => { if (message.type() === 'error') page.problems.push(`console: ${message.text()}`); });
  page.browserContext = context;
  if (init) await page.addInitScript(init);
  if (prepare) await prepare(page);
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
    // The game listens for keys on the window as they bubble up, as this listener does.
    await b.evaluate(() => {
      window.keysHeard = 0;
      window.addEventListener('keydown', () => { window.keysHeard += 1; });
    });
    await b.locator('#meta-key-field').pressSequentially(typed);
    assert.equal(await b.inputValue('#meta-key-field'), typed);
    assert.equal(await b.evaluate(() => window.keysHeard), 0);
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

  it('brings the open page up to a sync answer in place: the focus, a half-typed key, the scroll and the pictures stay', async () => {
    // The answers are the test's own, each with a new balance, so that every exchange changes the page.
    let gems = 5000;
    const page = await openDevice(state, {
      init: () => {
        if (localStorage.getItem('tarnel.player')) return;
        localStorage.setItem('tarnel.player', 'tk_7m2k9q4xrt0vbn8c5wya');
        localStorage.setItem('tarnel.keyon', '1');
        localStorage.setItem('tarnel.vm.lexorb', JSON.stringify({ v: 1, gems: 500, pend: 0, synced: true, seq: 1 }));
      },
      prepare: (device) => device.route('**/api/sync', (route) => route.fulfill({
        status: 200, contentType: 'application/json', body: JSON.stringify({ gems: gems, inv: [], seasons: {} }) })),
    });
    await page.waitForFunction(() => lexorbMeta.debug().store.gems === 5000 && !lexorbMeta.debug().sync.syncing);
    // The menu, built before the first answer came, shows the balance the answer brought.
    assert.equal(await page.textContent('#meta-bar-gems'), '5,000');
    const syncTo = async (balance) => {
      gems = balance;
      await page.evaluate(() => { lexorbMeta.points(1); window.dispatchEvent(new Event('pagehide')); });
      await page.waitForFunction((wanted) => lexorbMeta.debug().store.gems === wanted && !lexorbMeta.debug().sync.syncing, balance);
    };

    await page.click('#meta-bar-shop');
    await page.waitForSelector('#meta-box canvas');
    const before = await page.evaluate(() => {
      const scroller = [document.getElementById('meta-box'), document.getElementById('meta-panel')]
        .find((element) => element.scrollHeight > element.clientHeight);
      scroller.scrollTop = 120;
      document.querySelectorAll('#meta-box canvas').forEach((canvas) => { canvas.seen = true; });
      document.querySelector('#meta-box [data-action="buy"]').focus();
      document.activeElement.seen = true;
      return { scroller: scroller.id, top: scroller.scrollTop, pictures: document.querySelectorAll('#meta-box canvas').length };
    });
    assert.ok(before.top > 0 && before.pictures >= 5, JSON.stringify(before));
    await syncTo(6000);
    assert.match(await page.textContent('#meta-box .meta-pill'), /6,000/);
    assert.equal(await page.textContent('#meta-bar-gems'), '6,000');   // the menu behind the panel too
    assert.deepEqual(await page.evaluate((scroller) => ({
      top: document.getElementById(scroller).scrollTop,
      focusKept: document.activeElement.seen === true,
      picturesKept: [...document.querySelectorAll('#meta-box canvas')].filter((canvas) => canvas.seen).length,
    }), before.scroller), { top: before.top, focusKept: true, picturesKept: before.pictures });

    // A key half typed stays in its field, and the field keeps the focus.
    await page.click('[data-action="tab"][data-arg="key"]');
    await page.locator('#meta-key-field').pressSequentially('tar-4k');
    await syncTo(7000);
    assert.equal(await page.inputValue('#meta-key-field'), 'tar-4k');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'meta-key-field');
    assert.match(await page.textContent('#meta-box .meta-pill'), /7,000/);
    await finished(page);
  });
});

// The account's balance as the server holds it: a join that sends nothing changes nothing.
async function serverBalance(folder, port, player) {
  const body = JSON.stringify({ game: 'lexorb', delta: 0, seq: 1, inv: [], seasons: {}, daily: { last: '', step: 0, total: 0 },
    join: true, player, device: 'zzzzzzzzzzzz' });
  const answer = await new Promise((resolve, reject) => {
    const request = https.request({ host: '127.0.0.1', port, servername: hostName, ca: fs.readFileSync(path.join(folder, 'ca.pem')),
      method: 'POST', path: '/api/sync', headers: { 'content-type': 'application/json' } }, resolve);
    request.on('error', reject);
    request.end(body);
  });
  let text = '';
  for await (const chunk of answer) text += chunk;
  assert.equal(answer.statusCode, 200, text);
  return JSON.parse(text).gems;
}

async function buyFirstLook(page) {
  const before = (await store(page)).gems;
  await page.click('[data-action="tab"][data-arg="looks"]');
  await page.locator('[data-action="buy"]').first().click();
  const spent = before - (await store(page)).gems;
  assert.ok(spent > 0);
  return spent;
}

describe('a sync exchange cut short by the server going down', () => {
  const state = {};
  before(async () => {
    const { folder, spki } = makeCertificates([hostName]);
    state.folder = folder;
    state.target = await startGameServer(folder);
    state.proxy = await startOutageProxy(folder, hostName, state.target);
    state.browser = await launchMappedBrowser([hostName], spki);
  });
  after(async () => {
    await state.browser?.close();
    state.proxy?.close();
    state.proxy?.target.server.kill('SIGKILL');
    fs.rmSync(state.folder, { recursive: true, force: true });
  });

  const cases = [
    { when: 'the server committed the exchange and its answer was lost', cut: Cut.afterCommit },
    { when: 'the server went down before the exchange reached it', cut: Cut.beforeCommit },
  ];
  for (const { when, cut } of cases) {
    it(`settles once at the next exchange when ${when}`, async () => {
      const a = await openDevice({ browser: state.browser, port: state.proxy.port }, { init: firstRecord({ v: 1, gems: 1000, pend: 1000 }) });
      await openKeyTab(a);
      await a.click('[data-action="makekey"]');
      await a.waitForFunction(() => lexorbMeta.debug().store.synced === true && !lexorbMeta.debug().sync.syncing);
      const player = await a.evaluate(() => localStorage.getItem('tarnel.player'));
      assert.equal((await store(a)).gems, 1000);
      const firstSpend = await buyFirstLook(a);

      // The page is hidden with its purchase unsent, and the server dies with that exchange.
      const sent = state.proxy.exchanges.length;
      const cutShort = state.proxy.cutNextExchange(cut);
      await a.evaluate(() => window.dispatchEvent(new Event('pagehide')));
      const { status } = await cutShort;
      assert.equal(status, cut === Cut.afterCommit ? 200 : null);
      await a.waitForFunction(() => !lexorbMeta.debug().sync.syncing);
      const failed = await store(a);
      assert.deepEqual([failed.gems, failed.pend, failed.seq], [1000 - firstSpend, -firstSpend, 1]);
      assert.equal((await a.evaluate(() => lexorbMeta.debug().sync)).dirty, true);

      // Spent while the server is down, then the server is back on the same port and database.
      const secondSpend = await buyFirstLook(a);
      state.proxy.target = await startGameServer(state.folder, [], { port: state.target.port });
      state.target = state.proxy.target;
      await hideAndSettle(a);

      const expected = 1000 - firstSpend - secondSpend;
      const settled = await store(a);
      assert.deepEqual([settled.gems, settled.pend, settled.seq], [expected, 0, 2]);
      assert.equal(await serverBalance(state.folder, state.target.port, player), expected);
      // The retry repeated the number of the exchange that was cut short, carrying everything unsent.
      const retries = state.proxy.exchanges.slice(sent);
      const retry = retries.at(-1);
      assert.deepEqual([retry.seq, retry.delta, retry.player], [2, -(firstSpend + secondSpend), player]);
      assert.equal(retries.length, cut === Cut.afterCommit ? 2 : 1);
      // The cut exchange's failure is the browser's own network error line; nothing else went wrong.
      assert.deepEqual(a.problems.filter((problem) => !/net::ERR_/.test(problem)), []);
      await a.browserContext.close();
    });
  }
});
