// Word meanings in a real browser: the asset stays out of the first load, then a card opens from a
// found tile, from the keyboard and from the results' words; with the network cut before the first
// open the card says so, the game goes on, and an open after the network is back shows the meaning;
// how to play opens the licence the meanings came with.
// Screenshots of the card go to LEXORB_SHOTS_DIR when it is set.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { clickAction, finished, meaningsFile, openPage, sharedBrowser, startLevel, swipeWord, tileOf } from './harness.js';

const shared = sharedBrowser(0);

// Every request the page makes for the meanings asset.
function watchMeanings(page) {
  const seen = [];
  page.on('request', (request) => { if (meaningsFile.test(new URL(request.url()).pathname)) seen.push(request.url()); });
  return seen;
}

async function shoot(page, name) {
  const folder = process.env.LEXORB_SHOTS_DIR;
  if (!folder) return;
  fs.mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: path.join(folder, `${name}.png`) });
}

async function cardSenses(page) {
  await page.waitForSelector('#meaning-card .meaning-senses li');
  return page.$$eval('#meaning-card .meaning-senses li', (items) => items.map((item) => item.textContent));
}

describe('word meanings', () => {
  for (const [width, height] of [[1100, 800], [360, 520]]) {
    it(`opens from a found tile, by keyboard and from the results at ${width}×${height}`, async () => {
      const page = await openPage(shared.browser, shared.server.origin, { width, height });
      const requests = watchMeanings(page);
      await startLevel(page, 0);
      await page.evaluate(() => lexorb.dictReady);
      assert.deepEqual(requests, [], 'the first load leaves the meanings out');

      await swipeWord(page, 'top');
      const tile = await tileOf(page, 'top');
      await page.mouse.click(tile.x, tile.y);
      await page.waitForSelector('#meaning-layer:not(.hidden)');
      assert.equal(await page.textContent('#meaning-word'), 'top');
      assert.ok((await cardSenses(page)).length >= 1);
      assert.equal(requests.length, 1);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'meaning-close');
      await shoot(page, `tile-${width}x${height}`);
      // A press beside the card closes it and reaches nothing under it.
      await page.mouse.click(4, height - 4);
      await page.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
      assert.deepEqual((await page.evaluate(() => lexorb.run)).found, ['top']);

      // The keyboard: ? opens the latest word, the arrows step, Escape closes.
      await swipeWord(page, 'pot');
      await page.keyboard.press('?');
      await page.waitForSelector('#meaning-layer:not(.hidden)');
      assert.equal(await page.textContent('#meaning-word'), 'pot');
      await page.keyboard.press('ArrowRight');
      assert.equal(await page.textContent('#meaning-word'), 'top');
      await page.keyboard.press('t');   // the card has the keys: nothing is spelt
      assert.deepEqual((await page.evaluate(() => lexorb.view)).path, []);
      await page.keyboard.press('Escape');
      await page.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
      assert.equal(requests.length, 1, 'fetched once');

      // The results list the puzzle's words; each opens its card, by pointer and by keyboard.
      await page.evaluate(() => { lexorb.botSolve(lexorb.run); lexorb.after(); });
      await page.waitForFunction(() => lexorb.ui.screen === 'results');
      await page.waitForSelector('.word-chip');
      await shoot(page, `results-${width}x${height}`);
      await page.click('.word-chip[data-arg="opt"]');
      await page.waitForSelector('#meaning-layer:not(.hidden)');
      assert.equal(await page.textContent('#meaning-word'), 'opt');
      await shoot(page, `results-card-${width}x${height}`);
      await page.click('#meaning-close');
      await page.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
      await page.focus('.word-chip[data-arg="pot"]');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#meaning-layer:not(.hidden)');
      assert.equal(await page.textContent('#meaning-word'), 'pot');
      const box = await page.$eval('#meaning-card', (card) => {
        const rect = card.getBoundingClientRect();
        return { left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom, overflow: card.scrollWidth > card.clientWidth };
      });
      assert.ok(box.left >= 0 && box.right <= width && box.top >= 0 && box.bottom <= height && !box.overflow, JSON.stringify(box));
      await page.keyboard.press('Escape');
      await page.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
      assert.equal(await page.evaluate(() => document.activeElement.dataset.arg), 'pot', 'the focus comes back to the word');
      await finished(page);
    });
  }

  it('says so when the network is cut before the first open, and works once it is back', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await page.route(meaningsFile, (route) => route.abort());
    await startLevel(page, 0);
    await swipeWord(page, 'top');
    await page.keyboard.press('?');
    await page.waitForSelector('#meaning-body :text("The meanings could not be loaded. Try again later.")');
    await shoot(page, 'offline-1100x800');
    await page.keyboard.press('Escape');
    await swipeWord(page, 'pot');   // the game goes on
    assert.deepEqual((await page.evaluate(() => lexorb.run)).found, ['top', 'pot']);

    await page.unroute(meaningsFile);
    await page.keyboard.press('?');
    assert.ok((await cardSenses(page)).length >= 1);
    page.problems = page.problems.filter((problem) => !problem.includes('net::ERR_FAILED'));
    await finished(page);
  });

  for (const [width, height] of [[1100, 800], [360, 520]]) {
    it(`shows the dictionary's licence from how to play at ${width}×${height}`, async () => {
      const page = await openPage(shared.browser, shared.server.origin, { width, height });
      await clickAction(page, 'how');
      await page.waitForFunction(() => lexorb.ui.screen === 'how');
      await shoot(page, `how-${width}x${height}`);
      // From the keyboard, so that the button has the focus to take back.
      await page.focus('#how-licence');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#meaning-card.licence .meaning-licence p');
      assert.equal(await page.textContent('#meaning-word'), 'WordNet licence');
      const notice = await page.textContent('#meaning-body');
      assert.match(notice, /WordNet 3\.0 Copyright 2006 by Princeton University\.\s+All rights reserved\./);
      assert.match(notice, /THIS SOFTWARE AND DATABASE IS PROVIDED "AS IS"/);
      const box = await page.$eval('#meaning-card', (card) => {
        const rect = card.getBoundingClientRect();
        return { top: rect.top, bottom: rect.bottom, overflow: card.scrollWidth > card.clientWidth };
      });
      assert.ok(box.top >= 0 && box.bottom <= height && !box.overflow, JSON.stringify(box));
      await shoot(page, `licence-${width}x${height}`);
      await page.keyboard.press('Escape');
      await page.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'how-licence');
      assert.equal(await page.evaluate(() => lexorb.ui.screen), 'how');
      await finished(page);
    });
  }
});
