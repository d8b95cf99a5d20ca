// Where the toasts show: the game's and the meta layer's in one stack, in the order they were
// raised, each whole, over nothing the player needs on the screen below (the menu's brand line and
// buttons, the Shop's gem pill, the crossword's cells and the wheel); and the results screen's games
// card, whose titles wrap rather than being cut, at the smallest window.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { finished, openPage, sharedBrowser, startLevel } from './harness.js';

const shared = sharedBrowser(0);

// The New Year season runs from 30 December to 6 January: on its fifth day a fresh player's first
// season points make its first reward ready, and that toast is raised.
const newYearDay = '2027-01-03T10:00:00Z';
const seasonToast = 'New Year reward ready! Open the season to claim it.';
const tip = 'Swipe across the letters to make a word.';

// LEXORB_E2E_SHOTS=<folder> keeps a picture of every case, to look at.
const shotFolder = process.env.LEXORB_E2E_SHOTS;

// At the two larger sizes there is room to keep the HUD's pause button and coins clear as well.
const sizes = [[390, 844, true], [1100, 800, true], [360, 520, false]];

// Boxes as plain objects in window pixels.
const overlap = (a, b) => Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left))
  * Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));

const visibleBoxes = (page, selector) => page.evaluate((wanted) => [...document.querySelectorAll(wanted)]
  .filter((element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility === 'visible')
  .map((element) => {
    const box = element.getBoundingClientRect();
    return { name: `${wanted} "${element.textContent.trim().slice(0, 30)}"`, left: box.left, top: box.top, right: box.right, bottom: box.bottom };
  })
  .filter((box) => box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth), selector);

// The crossword's grid and the wheel as the board lays them out.
const boardBoxes = (page) => page.evaluate(() => {
  const view = lexorb.view;
  const run = lexorb.run;
  return [
    { name: 'grid', left: view.gx, top: view.gy, right: view.gx + run.w * view.cell, bottom: view.gy + run.h * view.cell },
    { name: 'wheel', left: view.cx - view.R, top: view.cy - view.R, right: view.cx + view.R, bottom: view.cy + view.R },
  ];
});

const screens = {
  menu: {
    async raise(page) {
      await page.evaluate(() => lexorbMeta.points(400));
    },
    texts: [seasonToast],
    mustShow: async (page) => [...await visibleBoxes(page, '.screen.menu .brand'), ...await visibleBoxes(page, '.screen.menu button')],
  },
  puzzle: {
    // The first level's tip comes 600 ms after the level starts; the season's toast at the same moment.
    async raise(page) {
      await startLevel(page, 0);
      await page.locator('.toast', { hasText: tip }).waitFor();
      await page.evaluate(() => lexorbMeta.points(400));
    },
    texts: [tip, seasonToast],
    mustShow: boardBoxes,
    ratherShow: (page) => visibleBoxes(page, '.hud-top :is(.pause-button, .coin-pill)'),
  },
  shop: {
    async raise(page) {
      await page.click('#meta-bar-shop');
      await page.locator('#meta-box .meta-pill').waitFor();
      await page.evaluate(() => lexorbMeta.points(400));
    },
    texts: [seasonToast],
    mustShow: (page) => visibleBoxes(page, '#meta-box :is(.meta-pill, .meta-close, .meta-tabs)'),
  },
};

describe('toasts in one stack, over nothing the player needs', () => {
  for (const [width, height, roomy] of sizes) {
    for (const [screen, { raise, texts, mustShow, ratherShow }] of Object.entries(screens)) {
      it(`${screen} at ${width} × ${height}`, async () => {
        const page = await openPage(shared.browser, shared.server.origin, { width, height, now: newYearDay });
        await page.waitForFunction(() => !document.getElementById('splash'));
        await raise(page);
        await page.locator('.meta-toast', { hasText: seasonToast }).waitFor();
        // Past the toasts' entrance, before the first of them leaves.
        await page.waitForTimeout(450);
        const toasts = await visibleBoxes(page, '.toast, .meta-toast');
        if (shotFolder) {
          fs.mkdirSync(shotFolder, { recursive: true });
          await page.screenshot({ path: path.join(shotFolder, `toasts-${screen}-${width}x${height}.png`) });
        }
        assert.deepEqual(toasts.map((box) => box.name.replace(/^[^"]*"|"$/g, '')), texts.map((text) => text.slice(0, 30)),
          'every toast shows, oldest first');
        for (let i = 1; i < toasts.length; i++)
          assert.ok(toasts[i].top >= toasts[i - 1].bottom, `${toasts[i].name} lies below ${toasts[i - 1].name}`);
        for (const toast of toasts) {
          assert.ok(toast.left >= 0 && toast.top >= 0 && toast.right <= width && toast.bottom <= height, `${toast.name} shows whole`);
          for (const needed of await mustShow(page))
            assert.equal(overlap(toast, needed), 0, `${toast.name} covers ${needed.name}`);
          for (const wanted of roomy && ratherShow ? await ratherShow(page) : [])
            assert.equal(overlap(toast, wanted), 0, `${toast.name} covers ${wanted.name}, with room elsewhere`);
        }
        await finished(page);
      });
    }
  }
});

describe('toasts when the window changes', () => {
  it('move off the grid and the wheel as the board is laid out again', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { width: 1100, height: 800, now: newYearDay });
    await page.waitForFunction(() => !document.getElementById('splash'));
    await screens.puzzle.raise(page);
    await page.locator('.meta-toast', { hasText: seasonToast }).waitFor();
    await page.setViewportSize({ width: 360, height: 520 });
    await page.waitForFunction(() => lexorb.view.W === 360);
    await page.waitForTimeout(300);
    const toasts = await visibleBoxes(page, '.toast, .meta-toast');
    assert.equal(toasts.length, 2);
    for (const toast of toasts)
      for (const needed of await boardBoxes(page))
        assert.equal(overlap(toast, needed), 0, `${toast.name} covers the ${needed.name}`);
    await finished(page);
  });
});

describe('the results screen at the smallest window', () => {
  it('shows every game title of its card whole', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { width: 360, height: 520, now: newYearDay });
    await page.evaluate(() => { lexorb.start(0, ''); lexorb.botSolve(lexorb.run); lexorb.after(); });
    await page.waitForFunction(() => lexorb.ui.screen === 'results');
    await page.locator('.more-games').scrollIntoViewIfNeeded();
    if (shotFolder) await page.screenshot({ path: path.join(shotFolder, 'results-360x520.png') });
    const cut = await page.evaluate(() => [...document.querySelectorAll('.more-games-title, .more-game-names b, .more-game-names small')]
      .filter((element) => element.scrollWidth > element.clientWidth).map((element) => element.textContent));
    assert.deepEqual(cut, []);
    assert.ok(await page.locator('.more-game').count() > 0, 'the card holds games');
    await finished(page);
  });
});
