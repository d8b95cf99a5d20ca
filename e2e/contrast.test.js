// Every text over the board reaches 4.5:1 (3:1 when large) against the pixels behind it, on every
// scenery and in every chapter's theme, at a desktop and a small phone size; each text is measured
// against the board canvas under its box with the backgrounds between laid over it (contrast.js).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { clickAction, finished, openPage, sharedBrowser, startLevel, withMetaRecord } from './harness.js';
import { measureTexts } from './contrast.js';

const shared = sharedBrowser(0);
const sizes = [[1100, 800], [360, 520]];

// Relative luminance of a #rrggbb colour.
function brightness(hex) {
  const linear = (at) => { const c = parseInt(hex.slice(at, at + 2), 16) / 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
  return 0.2126 * linear(1) + 0.7152 * linear(3) + 0.0722 * linear(5);
}

const settle = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

async function failures(page, where, layers = ['screen', 'hud']) {
  await settle(page);
  await page.waitForTimeout(350);   // screens and buttons fade in
  const texts = await page.evaluate(measureTexts, layers);
  assert.ok(texts.length > 0, `${where}: texts were measured`);
  return texts.filter((one) => one.ratio < one.needs).map((one) => `${where}: "${one.text}" (${one.element}) ${one.ratio}:1 < ${one.needs}:1 at ${one.box}`);
}

// The screens without a backdrop and the menu, then a puzzle's HUD and its pause dialog.
async function everyScreen(page, where, level = 0) {
  const found = [];
  found.push(...await failures(page, `${where} menu`));
  await clickAction(page, 'chapters');
  found.push(...await failures(page, `${where} chapters`));
  await clickAction(page, 'chapter', 0);
  found.push(...await failures(page, `${where} chapter`));
  await clickAction(page, 'chapters');
  await clickAction(page, 'menu');
  for (const screen of ['how', 'settings']) {
    await clickAction(page, screen);
    found.push(...await failures(page, `${where} ${screen}`));
    await clickAction(page, 'menu');
  }
  await startLevel(page, level);
  found.push(...await failures(page, `${where} puzzle`));
  await clickAction(page, 'pause');
  found.push(...await failures(page, `${where} pause`, ['screen']));   // the HUD lies under the dialog's backdrop
  return found;
}

describe('text over the scenery', () => {
  for (const [width, height] of sizes) {
    it(`reads on the default and the brightest sceneries at ${width}×${height}`, async () => {
      const probe = await openPage(shared.browser, shared.server.origin, { width, height });
      const all = await probe.evaluate(() => lexorbMeta.debug().catalogue.filter((item) => item.slot === 'scene'));
      await finished(probe);
      assert.ok(all.length >= 4, `sceneries: ${all.map((item) => item.id)}`);
      // A scenery's sky runs from its base colour down to its light one: the brightest skies are the
      // hardest for light text, and a text that reads on them reads on the darker ones too.
      const sceneries = all.map((item) => ({ id: item.id, sky: Math.max(brightness(item.palette.base), brightness(item.palette.light)) }))
        .sort((a, b) => b.sky - a.sky).slice(0, 3).map((item) => item.id);
      const found = [];
      for (const scenery of [null, ...sceneries]) {
        const init = scenery ? withMetaRecord({ v: 1, inv: [scenery], eq: { scene: scenery } }) : undefined;
        const page = await openPage(shared.browser, shared.server.origin, { width, height, init });
        found.push(...await everyScreen(page, scenery ?? 'default'));
        await finished(page);
      }
      assert.deepEqual(found, []);
    });

    it(`reads in every chapter's theme at ${width}×${height}`, async () => {
      const found = [];
      const page = await openPage(shared.browser, shared.server.origin, { width, height });
      for (let chapter = 0; chapter < 15; chapter++) {
        await startLevel(page, chapter * 20);
        found.push(...await failures(page, `chapter ${chapter + 1} puzzle`));
        await clickAction(page, 'pause');
        await clickAction(page, 'chapters');
        await clickAction(page, 'chapter', 0);
        found.push(...await failures(page, `chapter ${chapter + 1} level grid`));
      }
      assert.deepEqual(found, []);
      await finished(page);
    });
  }
});
