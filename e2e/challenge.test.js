// The results screen's challenge button and the row of the maker's other games in a real browser:
// the button and the row once per screen, "Challenge a friend" with the clipboard granted and
// refused, with a share sheet that shares, is cancelled or fails, and a click on another game — each
// address checked where it would go, without the page ever leaving. Screenshots of the results at both
// window sizes go to LEXORB_SHOT_DIR (default build/screenshots).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { finished, newContext, openPage, sharedBrowser } from './harness.js';

const shotDir = process.env.LEXORB_SHOT_DIR
  || path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../build/screenshots');
const shared = sharedBrowser(0);

// The game server's origin the page was built with: the challenge's link names it.
const serverOrigin = (() => {
  const cache = fs.readFileSync(path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../build/wasm/CMakeCache.txt'), 'utf8');
  return cache.match(/^LEXORB_GAME_SERVER:\w+=(.*)$/m)[1].replace(/\/+$/, '');
})();

async function winLevel(page, level = 0) {
  await page.evaluate((index) => { lexorb.start(index, ''); lexorb.botSolve(lexorb.run); lexorb.after(); }, level);
  await page.waitForFunction(() => lexorb.ui.screen === 'results');
  await page.locator('.more-games').waitFor();
}

const toastTexts = (page) => page.locator('.meta-toast').allTextContents();

// A fresh context whose other tabs, the messaging site and the other games' pages are recorded and
// never reached: tabs get a blank page, a navigation of the game's own page gets 204 and stays put.
async function recordingPage(options = {}) {
  const context = await newContext(shared.browser, { viewport: { width: options.width || 1100, height: options.height || 800 } }, options.now);
  const seen = { tabs: [], navigations: [] };
  await context.route(/^https:\/\/wa\.me\//, (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<title>messaging</title>' }));
  if (options.grant) await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: shared.server.origin });
  const page = await openPage(shared.browser, shared.server.origin, { context, init: options.init });
  context.on('page', (opened) => seen.tabs.push(opened));
  await page.route(/\/[a-z0-9-]+\/$/, (route) => {
    if (route.request().isNavigationRequest()) {
      seen.navigations.push(route.request().url());
      return route.fulfill({ status: 204 });
    }
    return route.continue();
  });
  return { page, context, seen };
}

describe('challenge and more games', () => {
  it('adds the button and the row once', async () => {
    const { page } = await recordingPage();
    await winLevel(page);
    await page.waitForTimeout(200);
    assert.equal(await page.locator('.share-btn').count(), 1);
    assert.equal(await page.locator('.more-games').count(), 1);
    assert.equal(await page.locator('.share-btn').getAttribute('data-arg'), 'Brilliant in lexorb. Can you beat me?');
    assert.equal(await page.locator('.more-games-title').textContent(), 'More tarnel games');
    const games = await page.locator('.more-game').count();
    assert.equal(games, 4);
    // The button sits before the last row of buttons.
    const order = await page.evaluate(() => [...document.querySelectorAll('#results > *')].map((element) => element.className));
    assert.ok(order.indexOf('meta-share') < order.indexOf('row2') && order.indexOf('row2') < order.indexOf('meta-results'), order.join(' '));
    // Each icon has its game's colour.
    const colours = await page.locator('.more-game-icon').evaluateAll((icons) => icons.map((icon) => getComputedStyle(icon).backgroundColor));
    assert.ok(colours.every((colour) => colour !== 'rgba(0, 0, 0, 0)'), colours.join(' '));
    await finished(page);
  });

  it('copies the challenge and opens the messaging link in a tab with no way back', async () => {
    const { page, seen } = await recordingPage({ grant: true });
    await winLevel(page);
    const tab = page.context().waitForEvent('page');
    await page.click('.share-btn');
    const opened = await tab;
    await opened.waitForLoadState();
    const message = `Brilliant in lexorb. Can you beat me? ${serverOrigin}/lexorb/`;
    assert.equal(opened.url(), `https://wa.me/?text=${encodeURIComponent(message).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`)}`);
    assert.equal(await opened.evaluate(() => window.opener), null);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), message);
    await page.locator('.meta-toast', { hasText: 'Link copied too, so you can paste it anywhere.' }).waitFor();
    assert.equal(seen.navigations.length, 0);
    assert.equal(await page.evaluate(() => lexorb.ui.screen), 'results');
    await finished(page);
  });

  it('goes on to the messaging link when the clipboard refuses', async () => {
    const refuse = () => {
      Object.defineProperty(navigator, 'clipboard', { value: { writeText: () => Promise.reject(new DOMException('denied', 'NotAllowedError')) } });
    };
    const { page, seen } = await recordingPage({ init: refuse });
    await winLevel(page);
    const tab = page.context().waitForEvent('page');
    await page.click('.share-btn');
    assert.match((await tab).url(), /^https:\/\/wa\.me\/\?text=Brilliant%20in%20lexorb/);
    await page.locator('.meta-toast', { hasText: 'Link copied too' }).waitFor();
    assert.equal(seen.navigations.length, 0);
    await finished(page);
  });

  for (const [outcome, messaging] of [['shared', false], ['AbortError', false], ['NotAllowedError', true]]) {
    it(`uses the system's share sheet (${outcome})`, async () => {
      const sheet = (result) => {
        globalThis.sharedWith = [];
        Object.defineProperty(navigator, 'share', {
          value: (data) => {
            globalThis.sharedWith.push(data);
            return result === 'shared' ? Promise.resolve() : Promise.reject(new DOMException('no', result));
          },
        });
      };
      const { page, seen } = await recordingPage({ grant: true, init: `(${sheet})(${JSON.stringify(outcome)})` });
      await winLevel(page);
      const shownAtWin = await toastTexts(page);
      await page.click('.share-btn');
      await page.waitForFunction(() => globalThis.sharedWith.length === 1);
      assert.deepEqual(await page.evaluate(() => globalThis.sharedWith[0]),
        { title: 'lexorb', text: 'Brilliant in lexorb. Can you beat me?', url: `${serverOrigin}/lexorb/` });
      if (messaging) {
        await page.locator('.meta-toast', { hasText: 'Link copied too' }).waitFor();
        // The browser tells of the new tab in its own time, which may come after the toast.
        if (seen.tabs.length === 0) await page.context().waitForEvent('page', { timeout: 5000 }).catch(() => {});
        assert.equal(seen.tabs.length, 1);
      } else {
        await page.waitForTimeout(300);
        assert.equal(seen.tabs.length, 0);
        // The win itself may have shown a toast (a season reward within reach); the share adds none.
        assert.deepEqual((await toastTexts(page)).filter((text) => !shownAtWin.includes(text)), []);
      }
      await finished(page);
    });
  }

  it('opens another game on the same local server', async () => {
    const { page, seen } = await recordingPage();
    await winLevel(page);
    const id = await page.locator('.more-game').first().getAttribute('data-arg');
    await page.locator('.more-game').first().click();
    await page.waitForTimeout(300);
    assert.deepEqual(seen.navigations, [`${shared.server.origin}/${id}/`]);
    assert.equal(seen.tabs.length, 0);
    assert.equal(await page.evaluate(() => lexorb.ui.screen), 'results');
    await finished(page);
  });

  it('takes screenshots of the results at both window sizes, with nothing sticking out', async () => {
    fs.mkdirSync(shotDir, { recursive: true });
    for (const [width, height] of [[1100, 800], [360, 520]]) {
      const { page } = await recordingPage({ width, height });
      await winLevel(page);
      await page.waitForTimeout(400);
      await page.screenshot({ path: path.join(shotDir, `challenge-results-${width}x${height}.png`) });
      const layout = await page.evaluate(() => {
        const inside = (inner, outer) => inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5;
        const grid = document.querySelector('.more-games-grid').getBoundingClientRect();
        const buttons = [...document.querySelectorAll('.more-game')].map((button) => button.getBoundingClientRect());
        const clipped = [...document.querySelectorAll('.more-game b, .more-game small, .share-btn span')]
          .filter((element) => element.scrollWidth > element.clientWidth + 1).length;
        return {
          sideways: document.documentElement.scrollWidth <= window.innerWidth,
          share: document.querySelector('.share-btn').getBoundingClientRect().height,
          inGrid: buttons.every((button) => inside(button, grid)),
          overlaps: buttons.some((a, i) => buttons.some((b, j) => i < j && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)),
          clipped,
        };
      });
      assert.deepEqual(layout, { sideways: true, share: 46, inGrid: true, overlaps: false, clipped: 0 }, `${width}x${height}`);
      await finished(page);
    }
  });
});
