// Faults found by playing the page as a new player would, each checked where it showed: the chapter
// list over a paused puzzle, keys on a focused HUD button, the hills at the right edge, focus behind
// dialogs, live debug hooks and the HUD's accessible names.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { clickAction, finished, hexToRgb, near, openPage, pixelAt, sharedBrowser, startLevel, swipeWord } from './harness.js';

const shared = sharedBrowser(8095);

const run = (page) => page.evaluate(() => lexorb.run);
const save = (page) => page.evaluate(() => lexorb.save);
const focusedAction = (page) => page.evaluate(() => document.activeElement?.getAttribute('data-action') ?? document.activeElement?.id ?? null);

// The middle of a shown tile: its face (away from the letter's glyph) and where a hidden board shows sky.
async function tileFacePoint(page) {
  const view = await page.evaluate(() => lexorb.view);
  const [column, row] = (await run(page)).shown[0].split(',').map(Number);
  return { x: view.gx + view.cell * (column + 0.2), y: view.gy + view.cell * (row + 0.2), face: view.face };
}

describe('screens over a running puzzle', () => {
  it('hides the puzzle under the chapter list and level grid and brings it back unchanged', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    await swipeWord(page, 'top');
    await page.waitForTimeout(600);   // the tiles have popped in
    const tile = await tileFacePoint(page);
    const wheel = (await page.evaluate(() => lexorb.view)).pos[0];
    assert.ok(near(await pixelAt(page, tile.x, tile.y), hexToRgb(tile.face), 30), 'the tile shows while playing');
    await clickAction(page, 'pause');
    await clickAction(page, 'chapters');
    for (const screen of ['chapters', 'chapter']) {
      if (screen === 'chapter') await clickAction(page, 'chapter', 0);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      assert.equal((await page.evaluate(() => lexorb.ui)).screen, screen);
      // Under the cards: no tile face, no letter disc, only the scenery.
      assert.ok(!near(await pixelAt(page, tile.x, tile.y), hexToRgb(tile.face), 30), `no tile under the ${screen} screen`);
      assert.ok(!near(await pixelAt(page, wheel.x - 12, wheel.y), hexToRgb(tile.face), 30), `no letter under the ${screen} screen`);
    }
    // Back to the puzzle by Continue: the same run, drawn again.
    await clickAction(page, 'chapters');
    await clickAction(page, 'menu');
    await clickAction(page, 'resume');
    await page.waitForTimeout(100);
    assert.deepEqual((await run(page)).found, ['top']);
    assert.ok(near(await pixelAt(page, tile.x, tile.y), hexToRgb(tile.face), 30), 'the tile is back');
    await finished(page);
  });
});

describe('keys', () => {
  // With letters typed, Enter and Space are the word's and never press the focused button; with no
  // word begun, they press it, as they would anywhere else: a player without a pointer buys hints so.
  for (const [key, button, typed, spent, shown, found] of [
    ['Enter', 'hint', 'top', 0, 3, ['top']], ['Enter', 'hint-word', 'top', 0, 3, ['top']],
    [' ', 'hint', 'top', 0, 0, []], ['Backspace', 'hint-word', 'top', 0, 0, []],
    ['Enter', 'hint', '', 20, 1, []], [' ', 'hint', '', 20, 1, []], ['Enter', 'hint-word', '', 50, 3, null],
    ['Backspace', 'hint', '', 0, 0, []]]) {
    it(`${JSON.stringify(key)} with "${button}" focused after ${typed ? `typing "${typed}"` : 'typing nothing'} ${spent ? 'buys the hint' : 'buys nothing'}`, async () => {
      const page = await openPage(shared.browser, shared.server.origin);
      await startLevel(page, 0);
      const coins = (await save(page)).coins;
      await page.focus(`[data-action="${button}"]`);
      await page.keyboard.type(typed);
      assert.equal(await focusedAction(page), button);
      await page.keyboard.press(key);
      await page.waitForTimeout(150);
      const after = await run(page);
      if (found) assert.deepEqual(after.found, found);
      else assert.equal(after.found.length, 1, 'the word hint fills one word');
      assert.equal(coins - (await save(page)).coins, spent);
      assert.equal(after.shown.length, shown);
      await finished(page);
    });
  }

  it('opens the pause dialog with Enter on the focused pause button, and with Escape from anywhere', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    await page.focus('[data-action="pause"]');
    await page.keyboard.press('Enter');
    assert.equal((await page.evaluate(() => lexorb.ui)).screen, 'pause');
    assert.equal(await focusedAction(page), 'close', 'Keep playing takes the focus');
    await page.keyboard.press('Escape');
    assert.equal((await page.evaluate(() => lexorb.ui)).screen, '');
    await page.keyboard.type('to');
    await page.keyboard.press('Escape');
    assert.equal((await page.evaluate(() => lexorb.ui)).screen, 'pause');
    assert.deepEqual((await page.evaluate(() => lexorb.view)).path, [], 'the half-typed word is dropped');
    await finished(page);
  });

  it('leaves shortcuts with Ctrl to the browser', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    await page.keyboard.press('Control+t');
    assert.deepEqual((await page.evaluate(() => lexorb.view)).path, []);
    await finished(page);
  });
});

describe('the scenery', () => {
  for (const width of [1100, 390]) {
    it(`runs the hills to the right edge at ${width} px`, async () => {
      const page = await openPage(shared.browser, shared.server.origin, { width, height: 800 });
      const view = await page.evaluate(() => lexorb.view);
      const sky = hexToRgb(view.ch.sky[1]);
      // Well inside the front band, whose ridge never rises above 0.78 of the height.
      for (const x of [width - 8, width - 3, width - 1]) {
        const pixel = await pixelAt(page, x, 0.9 * 800);
        assert.ok(!near(pixel, sky, 12), `hill, not sky, at x ${x}: ${pixel}`);
      }
      await finished(page);
    });
  }
});

describe('dialogs hold the keyboard', () => {
  it('keeps Tab inside the pause dialog and gives the focus back when it closes', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    // Enter belongs to the word while a puzzle runs; the focused pause button is activated the way
    // assistive technology does it, with a click of no pointer.
    await page.focus('[data-action="pause"]');
    await page.evaluate(() => document.activeElement.click());
    assert.equal((await page.evaluate(() => lexorb.ui)).screen, 'pause');
    const inside = new Set();
    for (let i = 0; i < 8; i++) {
      await page.keyboard.press('Tab');
      assert.ok(await page.evaluate(() => document.getElementById('screen').contains(document.activeElement)), `Tab ${i + 1} stays in the dialog`);
      inside.add(await focusedAction(page));
    }
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press('Shift+Tab');
      assert.ok(await page.evaluate(() => document.getElementById('screen').contains(document.activeElement)), `Shift+Tab ${i + 1} stays in the dialog`);
    }
    assert.ok(inside.size >= 2, 'Tab moves between the dialog\'s buttons');
    await page.focus('#screen [data-action="close"]');
    await page.keyboard.press('Enter');
    assert.equal((await page.evaluate(() => lexorb.ui)).screen, '');
    assert.equal(await focusedAction(page), 'pause', 'the focus is back on the pause button');
    await finished(page);
  });
});

describe('live debug hooks', () => {
  it('reads and writes the live save record, view and run', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    assert.ok(await page.evaluate(() => lexorb.save === lexorb.save && lexorb.view === lexorb.view));
    assert.equal(await page.evaluate(() => lexorb.run), null);
    await startLevel(page, 0);
    assert.ok(await page.evaluate(() => lexorb.run === lexorb.run));

    await page.evaluate(() => { lexorb.save.coins = 5; });
    assert.equal(await page.evaluate(() => lexorb.save.coins), 5);
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('lexorb.save.v1'))).coins, 5);
    assert.equal(await page.locator('#hud-coins').textContent(), '5');
    await page.evaluate(() => { lexorb.save.settings.music = false; });
    assert.equal(await page.evaluate(() => lexorb.save.settings.music), false);
    await page.evaluate(() => { lexorb.save.coins = 'many'; });   // judged as a stored record is
    assert.equal(await page.evaluate(() => lexorb.save.coins), 100);

    const letters = await page.evaluate(() => lexorb.run.letters.join(''));
    const path = ['t', 'o', 'p'].map((letter) => letters.indexOf(letter));
    await page.evaluate((indices) => { lexorb.view.path = indices; }, path);
    assert.deepEqual(await page.evaluate(() => lexorb.view.path), path);
    assert.equal(await page.evaluate(() => lexorb.view.word), 'top');
    await page.evaluate(() => lexorb.submit());
    assert.deepEqual(await page.evaluate(() => lexorb.run.found), ['top']);

    const stale = await page.evaluate(() => JSON.parse(JSON.stringify(lexorb.run)));
    assert.equal(await page.evaluate((copy) => lexorb.botSolve(copy), stale), 2, 'a copy is played on its own');
    assert.deepEqual(await page.evaluate(() => lexorb.run.found), ['top'], 'the live run is untouched');
    assert.equal(await page.evaluate(() => lexorb.botSolve(lexorb.run)), 2);
    assert.equal(await page.evaluate(() => { lexorb.after(); return lexorb.ended; }), true);
    await finished(page);
  });
});

describe('accessible names', () => {
  it('names each HUD button beginning with its visible text, the jar with its count', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: '?debug' });
    await page.evaluate(() => lexorb.dictReady);
    await startLevel(page, 2);   // a d i s
    for (const name of ['20 coins, show a letter', 'W 50 coins, show a word', 'Shuffle letters', '0/10 bonus jar'])
      assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
    await swipeWord(page, 'dais');
    assert.equal(await page.getByRole('button', { name: '1/10 bonus jar', exact: true }).count(), 1);
    await finished(page);
  });
});
