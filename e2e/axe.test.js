// axe over every screen and panel of the page. The one rule left out is the viewport's: the page
// keeps the browser from zooming it on purpose (a pinch on the wheel would otherwise zoom the board).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { clickAction, finished, openPage, sharedBrowser, startLevel } from './harness.js';

const shared = sharedBrowser(0);
const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The page's security policy refuses inline scripts, so axe comes in as an evaluation, as a
// debugger's console would run it.
async function violations(page, where) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.waitForTimeout(350);
  if (!await page.evaluate(() => typeof axe === 'object')) await page.evaluate(axeSource);
  const result = await page.evaluate(() => axe.run(document, { rules: { 'meta-viewport': { enabled: false } } }));
  return result.violations.map((violation) => `${where}: ${violation.id} (${violation.nodes.length}) ${violation.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(', ')}`);
}

describe('axe', () => {
  it('finds nothing on any screen, the HUD, the dialogs, the meaning card or the meta panel', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    const found = [];
    found.push(...await violations(page, 'menu'));
    await clickAction(page, 'chapters');
    found.push(...await violations(page, 'chapters'));
    await clickAction(page, 'chapter', 0);
    found.push(...await violations(page, 'chapter'));
    await clickAction(page, 'chapters');
    await clickAction(page, 'menu');
    for (const screen of ['how', 'settings']) {
      await clickAction(page, screen);
      found.push(...await violations(page, screen));
      await clickAction(page, 'menu');
    }
    await startLevel(page, 0);
    found.push(...await violations(page, 'puzzle'));
    await clickAction(page, 'pause');
    found.push(...await violations(page, 'pause'));
    await clickAction(page, 'close');
    for (const word of ['top', 'pot', 'opt']) {
      await page.keyboard.type(word);
      await page.keyboard.press('Enter');
    }
    await page.waitForFunction(() => lexorb.ui.screen === 'results');
    found.push(...await violations(page, 'results'));
    await clickAction(page, 'meaning', 'top');
    await page.waitForSelector('#meaning-layer:not(.hidden)');
    found.push(...await violations(page, 'meaning card'));
    await page.keyboard.press('Escape');
    await clickAction(page, 'menu');
    for (const button of await page.locator('#screen button[id^="meta-bar-"][data-action]').evaluateAll((all) => all.map((one) => one.id).filter(Boolean))) {
      await page.click(`#${button}`);
      await page.waitForSelector('#meta-panel:not(.hidden)');
      found.push(...await violations(page, `meta panel from ${button}`));
      for (const tab of await page.locator('#meta-panel [data-action="tab"]').evaluateAll((all) => all.map((one) => one.dataset.arg))) {
        await page.click(`#meta-panel [data-action="tab"][data-arg="${tab}"]`);
        found.push(...await violations(page, `meta panel tab ${tab}`));
      }
      await page.keyboard.press('Escape');
      await page.waitForSelector('#meta-panel.hidden', { state: 'attached' });
    }
    assert.deepEqual(found, []);
    await finished(page);
  });
});
