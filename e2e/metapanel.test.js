// The meta panel and its bar in a real browser, through clicks and keys as a player would: the daily
// gift, a season tier, a scenery bought and put on (the board's sky changes), and the keyboard (focus
// into the panel, kept there, back on close; Escape), with no errors or policy violations.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { finished, hexToRgb, near, newContext, openPage, pixelAt, sharedBrowser, withMetaRecord } from './harness.js';

const shared = sharedBrowser(8131);

// The Winter of this year on the meta layer's clock (noon of 1 December).
const winter = '?debug&season=winter';

const panelOpen = (page) => page.locator('#meta-panel').evaluate((layer) => !layer.classList.contains('hidden'));
const lastToast = (page) => page.locator('#meta-toasts .meta-toast').last().textContent();
const gemsShown = (page) => page.locator('#meta-box .meta-head .meta-pill').textContent();

// How many pictures of the open page are not painted at their layout size.
const blankPictures = (page) => page.locator('#meta-box canvas').evaluateAll((canvases) => canvases.filter((canvas) => {
  const data = canvas.getContext('2d').getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data;
  return data[3] === 0 || canvas.width !== canvas.getBoundingClientRect().width;
}).length);

describe('meta panel', () => {
  it('claims the daily gift from the menu bar', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: winter });
    assert.match(await page.locator('#meta-bar-daily').getAttribute('class'), /\bready\b/);
    await page.click('#meta-bar-daily');
    assert.ok(await panelOpen(page));
    assert.equal(await page.locator('#meta-title').textContent(), 'Daily gift');
    await page.getByRole('button', { name: "Claim today's gift" }).dblclick();
    assert.equal(await lastToast(page), '+10 gems');
    assert.match(await gemsShown(page), /10$/);
    assert.equal(await page.evaluate(() => lexorbMeta.debug().store.gems), 10);
    assert.equal(await page.locator('#meta-box .meta-line').nth(1).textContent(), 'Claimed today. Come back tomorrow!');
    // Closed by the backdrop: the menu comes back without the glow.
    await page.mouse.click(5, 5);
    assert.equal(await panelOpen(page), false);
    assert.doesNotMatch(await page.locator('#meta-bar-daily').getAttribute('class'), /\bready\b/);
    await finished(page);
  });

  it('claims a tier of the season track', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: winter });
    await page.evaluate(() => lexorbMeta.points(10));
    assert.equal(await lastToast(page), 'Winter reward ready! Open the season to claim it.');
    await page.click('#meta-bar-season');
    assert.equal(await page.locator('#meta-title').textContent(), 'Winter season');
    assert.equal(await blankPictures(page), 0);
    await page.locator('[data-action="claim"][data-arg="0:f"]').dblclick();
    assert.equal(await lastToast(page), '+20 gems');
    assert.equal(await page.evaluate(() => lexorbMeta.debug().store.gems), 20);
    assert.equal(await page.locator('[data-action="claim"]').count(), 0);
    assert.equal(await page.locator('#meta-box .meta-cell.claimed').count(), 1);
    await page.click('#meta-box .meta-close');
    assert.equal(await panelOpen(page), false);
    await finished(page);
  });

  it('shows the pictures it kept when a tab comes back', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: winter });
    await page.click('#meta-bar-shop');
    await page.click('[data-action="tab"][data-arg="season"]');
    // Each canvas of the first visit is marked, to be recognised when it is put back.
    const shown = await page.locator('#meta-box canvas').evaluateAll((canvases) => canvases.map((canvas) => { canvas.lexorbSeen = true; return canvas.id; }));
    assert.equal(shown.length, 38);
    await page.click('[data-action="tab"][data-arg="looks"]');
    assert.equal(await blankPictures(page), 0);
    await page.click('[data-action="tab"][data-arg="season"]');
    assert.equal(await blankPictures(page), 0);
    const putBack = await page.locator('#meta-box canvas').evaluateAll((canvases) => canvases.filter((canvas) => canvas.lexorbSeen).length);
    assert.equal(putBack, 38);
    // Put back in place of the new elements, with their ids (new ones: the markup was built again) and classes.
    const ids = await page.locator('#meta-box canvas').evaluateAll((canvases) => canvases.map((canvas) => canvas.id));
    assert.equal(new Set(ids).size, 38);
    assert.ok(ids.every((id) => /^meta-pic-\d+$/.test(id) && !shown.includes(id)));
    assert.ok(await page.locator('#meta-box canvas').first().evaluate((canvas) => canvas.classList.contains('meta-pic')));
    await finished(page);
  });

  it('buys and puts on a scenery, and the board\'s sky changes', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: winter, init: withMetaRecord({ v: 1, gems: 1000 }) });
    await page.waitForTimeout(200);
    const before = await pixelAt(page, 8, 8);
    await page.click('#meta-bar-shop');
    assert.equal(await page.locator('#meta-title').textContent(), 'Shop');
    await page.getByRole('button', { name: 'Buy Aurora scenery for 300 gems' }).dblclick();
    assert.equal(await lastToast(page), 'Aurora scenery is yours!');
    assert.equal(await page.evaluate(() => lexorbMeta.debug().store.gems), 700);
    assert.ok(await page.getByRole('button', { name: /^Using Aurora scenery/ }).isVisible());
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    const after = await pixelAt(page, 8, 8);
    assert.ok(!near(after, before, 8), `the sky changed from ${before} (now ${after})`);
    assert.ok(near(after, hexToRgb('#3ad1b0'), 40), `the sky starts at Aurora's base colour, not ${after}`);
    await finished(page);
  });

  it('works from the keyboard: focus moves in, stays in, comes back; Escape closes', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: winter });
    await page.focus('#meta-bar-shop');
    await page.keyboard.press('Enter');
    assert.ok(await panelOpen(page));
    const focusInPanel = () => page.evaluate(() => document.getElementById('meta-panel').contains(document.activeElement));
    assert.ok(await focusInPanel());
    const controls = await page.locator('#meta-box button').count();
    for (let step = 0; step < controls + 3; step += 1) {
      await page.keyboard.press('Tab');
      assert.ok(await focusInPanel(), `Tab ${step + 1} stays in the panel`);
    }
    await page.keyboard.press('Shift+Tab');
    assert.ok(await focusInPanel());
    // A tab chosen with Enter rebuilds the page; the focus stays in it.
    await page.focus('[data-action="tab"][data-arg="fx"]');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('[data-action="tab"][data-arg="fx"]').getAttribute('aria-current'), 'true');
    assert.ok(await focusInPanel());
    await page.keyboard.press('Escape');
    assert.equal(await panelOpen(page), false);
    assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'meta-bar-shop');
    await finished(page);
  });

  it('names every control by what it shows', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: winter, init: withMetaRecord({ v: 1, gems: 1000, inv: ['candy-scene'] }) });
    await page.evaluate(() => lexorbMeta.points(30));
    // One accessibility snapshot a page: its buttons in document order, beside their visible texts.
    const check = async (scope) => {
      const visible = await page.locator(`${scope} button`).evaluateAll((buttons) => buttons.map((b) => b.innerText.replace(/\s+/g, ' ').trim()));
      const snapshot = await page.locator(scope).ariaSnapshot();
      const names = [...snapshot.matchAll(/- button "((?:[^"\\]|\\.)*)"/g)].map((match) => match[1]);
      assert.equal(names.length, visible.length, snapshot);
      visible.forEach((text, index) => {
        // The close button shows the symbol "×" alone: its name is the word "Close".
        if (text === '×') assert.equal(names[index], 'Close');
        else assert.ok(names[index].includes(text), `"${names[index]}" holds "${text}"`);
      });
    };
    await check('#screen .meta-menu');
    await page.click('#meta-bar-season');
    await check('#meta-box');
    await page.click('#meta-box [data-action="shop"]');
    for (const tab of ['looks', 'season', 'fx']) {
      await page.click(`[data-action="tab"][data-arg="${tab}"]`);
      await check('#meta-box');
    }
    await finished(page);
  });

  it('writes its numbers the English way, while the menu\'s statistics follow the player\'s locale', async () => {
    const context = await newContext(shared.browser, { locale: 'de-DE' });
    const page = await openPage(shared.browser, shared.server.origin, { query: winter, context,
      init: `${withMetaRecord({ v: 1, gems: 12345 })} localStorage.setItem('lexorb.save.v1', '{"words":12345,"bonusTotal":6789}');` });
    assert.equal(await page.locator('#screen .stats').textContent(), '0 puzzles solved · 12.345 words · 6.789 bonus words');
    assert.equal(await page.locator('#screen .meta-pill').textContent(), 'Gems: 12,345');
    await page.evaluate(() => lexorbMeta.points(1500));
    await page.click('#meta-bar-season');
    assert.match(await page.locator('#meta-box .meta-note').first().textContent(), / · 1,500 season points$/);
    await finished(page);
  });
});
