// The screens, HUD, toasts and splash in a real browser, driven by clicks and drags as a player
// would: the menu to the results and on, chapters and levels, settings and the reset, pause, the
// Continue button, toasts, the splash, presses that must do nothing, and no errors or policy
// violations throughout. Screenshots of the menu, a level and the results land in build/screenshots.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { clickAction, finished, newContext, openPage, sharedBrowser, swipeWord } from './harness.js';

const shotDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../build/screenshots');

const shared = sharedBrowser(8093);

// A page whose store holds this save record before the game reads it.
function withSave(record) {
  return {
    init: `localStorage.getItem('lexorb.save.v1') === null && localStorage.setItem('lexorb.save.v1', ${JSON.stringify(JSON.stringify(record))});`,
  };
}

// Counts the button click sound (one 740 Hz triangle) from before the game's first sound.
const countClicks = () => {
  globalThis.uiClicks = 0;
  const create = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    const oscillator = create.call(this);
    const set = oscillator.frequency.setValueAtTime.bind(oscillator.frequency);
    oscillator.frequency.setValueAtTime = (value, time) => {
      if (value === 740 && oscillator.type === 'triangle') globalThis.uiClicks += 1;
      return set(value, time);
    };
    return oscillator;
  };
};

const ui = (page) => page.evaluate(() => lexorb.ui);
const text = (page, selector) => page.locator(selector).first().textContent();
const texts = (page, selector) => page.locator(selector).allTextContents();

async function solveBySwiping(page) {
  const words = (await page.evaluate(() => lexorb.run)).slots.map((slot) => slot.word);
  for (const word of words) await swipeWord(page, word);
}

describe('from the menu to the results', () => {
  it('plays level 1 from the Play button through its results to level 2', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    assert.equal((await ui(page)).screen, 'menu');
    assert.equal(await text(page, '[data-action="play"]'), 'Play level 1Meadow');
    await clickAction(page, 'play', 0);
    assert.deepEqual([(await ui(page)).screen, await text(page, '#hud-title'), await text(page, '#hud-subtitle')],
      ['', 'Level 1', 'Meadow · 1/20']);
    await page.locator('.toast', { hasText: 'Swipe across the letters to make a word.' }).waitFor();
    await solveBySwiping(page);
    await page.waitForFunction(() => lexorb.ui.screen === 'results');
    assert.equal(await text(page, '.results-title'), 'Brilliant!');
    assert.equal(await text(page, '.screen.results .sub'), 'Level 1 · Meadow');
    assert.deepEqual(await texts(page, '.stat-box'), ['Words3', 'Bonus words0', 'Coins+10']);
    assert.ok(await page.locator('#hud').evaluate((hud) => getComputedStyle(hud).visibility === 'hidden'), 'the HUD is hidden');
    await clickAction(page, 'next');
    assert.equal(await text(page, '#hud-title'), 'Level 2');
    assert.equal(await text(page, '#hud-coins'), '110');
    assert.equal((await page.evaluate(() => lexorb.run)).p.l, (await page.evaluate(() => lexorb.LEVELS[1].l)));
    await finished(page);
  });

  it('offers only the menu after level 300, and the menu then says all levels are done', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 299, cleared: 299 }));
    await clickAction(page, 'chapters');
    await clickAction(page, 'chapter', 14);
    await clickAction(page, 'play', 299);
    await page.evaluate(() => { lexorb.botSolve(lexorb.run); lexorb.after(); });
    await page.waitForFunction(() => lexorb.ui.screen === 'results');
    assert.equal(await page.locator('[data-action="next"]').count(), 0);
    assert.equal(await text(page, '.btn.big'), 'Menu');
    await clickAction(page, 'menu');
    assert.equal(await text(page, '.all-done'), 'All 300 levels done! New levels arrive with updates.');
    assert.equal(await page.locator('[data-action="play"]').count(), 0);
    await finished(page);
  });
});

describe('the daily puzzle', () => {
  // On whatever day the harness's clock names, so that the date sweep of ./test plays it on a New
  // Year's day, inside an event, on 29 February and after 2038.
  it('is the day\'s own puzzle, and wins on two days running make a streak of 2', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    const dailyButton = () => text(page, '[data-action="daily"]');
    const winToday = async () => {
      const day = await page.evaluate(() => lexorb.dayKey());
      await clickAction(page, 'daily');
      const [played, puzzle] = await page.evaluate((key) => [lexorb.run.p, lexorb.dailyPuzzle(key)], day);
      assert.deepEqual(played, puzzle, `the run is the puzzle of ${day}`);
      await page.evaluate(() => { lexorb.botSolve(lexorb.run); lexorb.after(); });
      await page.waitForFunction(() => lexorb.ui.screen === 'results');
      return day;
    };
    assert.equal(await dailyButton(), 'Daily puzzleNew every day');
    const first = await winToday();
    assert.equal(await text(page, '.screen.results .sub'), '1 day streak · come back tomorrow');
    await clickAction(page, 'menu');
    assert.equal(await dailyButton(), 'Daily puzzleDone today ✓');

    // The next day at the same hour, after a restart.
    const tomorrow = await page.evaluate(() => Date.now() + 24 * 3600 * 1000);
    await page.browserContext.clock.setSystemTime(tomorrow);
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    assert.equal(await dailyButton(), 'Daily puzzle1 day streak');
    const second = await winToday();
    assert.equal(second, new Date(Date.parse(`${first}T12:00:00Z`) + 24 * 3600 * 1000).toISOString().slice(0, 10));
    assert.equal(await text(page, '.screen.results .sub'), '2 day streak · come back tomorrow');
    const daily = await page.evaluate(() => lexorb.save.daily);
    assert.deepEqual([daily.last, daily.streak, daily.best, daily.wins], [second, 2, 2, 2]);
    await finished(page);
  });
});

describe('chapters and levels', () => {
  it('opens, counts and fills the chapters by the frontier', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 59 }));
    await clickAction(page, 'chapters');
    const card = (index) => page.locator(`[data-action="chapter"][data-arg="${index}"]`);
    assert.equal(await card(1).locator('.chapter-count').textContent(), '20 / 20');
    assert.equal(await card(2).locator('.chapter-count').textContent(), '19 / 20');
    assert.equal(await card(3).locator('.chapter-count').textContent(), 'Level 61');
    assert.equal(await card(3).getAttribute('aria-disabled'), 'true');
    const widths = await card(2).locator('.bar').evaluate((bar) => [bar.clientWidth, bar.firstElementChild.clientWidth]);
    assert.equal(widths[1], widths[0], '19 of 20 shows a full bar');
    const empty = await card(0).locator('.bar i').evaluate((fill) => fill.clientWidth);
    assert.ok(empty > 0);
    // Names are text: no element inside a chapter's name.
    assert.deepEqual(await page.locator('.chapter-name').evaluateAll((names) => names.filter((name) => name.children.length).length), 0);
    assert.equal(await card(2).locator('.chapter-name').textContent(), 'River');
    await finished(page);
  });

  it('marks solved, open and locked levels in a chapter and plays an open one', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 45 }));
    await clickAction(page, 'chapters');
    await clickAction(page, 'chapter', 2);
    assert.equal(await text(page, '.heading'), 'River');
    const marks = await page.locator('.level').evaluateAll((levels) => levels.map((level) =>
      `${level.querySelector('.num').textContent}:${level.querySelector('.tick') ? 'tick' : level.querySelector('.lock') ? 'lock' : 'open'}`));
    assert.deepEqual(marks.slice(0, 7), ['41:tick', '42:tick', '43:tick', '44:tick', '45:tick', '46:open', '47:lock']);
    assert.ok(marks.slice(6).every((mark) => mark.endsWith(':lock')));
    await clickAction(page, 'play', 43);
    assert.equal(await text(page, '#hud-title'), 'Level 44');
    assert.equal(await text(page, '#hud-subtitle'), 'River · 4/20');
    await finished(page);
  });
});

describe('scrolling', () => {
  it('opens the next screen at its top after a long one was scrolled', async () => {
    // Every chapter open, in a window so low that the chapter list and a level grid both scroll.
    const page = await openPage(shared.browser, shared.server.origin, { width: 360, height: 300, ...withSave({ level: 290 }) });
    await clickAction(page, 'chapters');
    const layer = page.locator('#screen');
    await layer.evaluate((element) => { element.scrollTop = element.scrollHeight; });
    assert.ok(await layer.evaluate((element) => element.scrollTop) > 100);
    await clickAction(page, 'chapter', 14);   // the last card, in view: the click scrolls nothing
    assert.equal(await text(page, '.heading'), 'Starlight');
    // The reset waits for the next frame; nothing is drawn in between.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
    const [top, room] = await layer.evaluate((element) => [element.scrollTop, element.scrollHeight - element.clientHeight]);
    assert.ok(room > 0, 'the level grid scrolls too, so an old position would have stayed');
    assert.equal(top, 0);
    await finished(page);
  });
});

describe('presses that must do nothing', () => {
  it('ignores locked levels and chapters and places without an action, without a sound', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { init: `${withSave({ level: 45 }).init}(${countClicks})();` });
    await clickAction(page, 'chapters');
    assert.equal(await page.evaluate(() => globalThis.uiClicks), 1, 'an enabled button clicks once');
    await clickAction(page, 'chapter', 3, { force: true });   // locked: a player's click lands all the same
    await page.click('.heading');
    await page.mouse.click(5, 400);          // the bare layer
    assert.equal((await ui(page)).screen, 'chapters');
    await clickAction(page, 'chapter', 2);
    await clickAction(page, 'play', 50, { force: true });     // locked
    await page.click('.sub');
    assert.equal((await ui(page)).screen, 'chapter');
    assert.equal(await page.evaluate(() => lexorb.run), null);
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => globalThis.uiClicks), 2, 'only the open chapter clicked');
    await finished(page);
  });

  it('starts one puzzle for a double click on Next', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 3, cleared: 3 }));
    await clickAction(page, 'play', 3);
    await page.evaluate(() => { lexorb.botSolve(lexorb.run); lexorb.after(); });
    await page.waitForFunction(() => lexorb.ui.screen === 'results');
    await page.dblclick('[data-action="next"]');
    await page.waitForTimeout(200);
    assert.equal(await text(page, '#hud-title'), 'Level 5');
    assert.equal((await page.evaluate(() => lexorb.save)).level, 4);
    assert.equal((await ui(page)).screen, '');
    await finished(page);
  });
});

describe('settings', () => {
  it('toggles sound and music and keeps them', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await clickAction(page, 'settings');
    await clickAction(page, 'toggle', 'music');
    assert.equal(await page.getAttribute('[data-arg="music"]', 'aria-checked'), 'false');
    assert.equal(await page.getAttribute('[data-arg="sound"]', 'aria-checked'), 'true');
    await clickAction(page, 'toggle', 'sound');
    assert.deepEqual((await page.evaluate(() => lexorb.save)).settings, { sound: false, music: false });
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    await clickAction(page, 'settings');
    assert.equal(await page.getAttribute('[data-arg="music"]', 'aria-checked'), 'false');
    assert.ok(!(await page.locator('[data-arg="music"]').getAttribute('class')).includes('on'));
    await finished(page);
  });

  it('erases only on a second, separate press of an armed reset', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 30, coins: 400, cleared: 30 }));
    await clickAction(page, 'settings');
    await clickAction(page, 'reset');
    assert.equal(await text(page, '[data-action="reset"]'), 'Tap again to erase everything');
    await clickAction(page, 'toggle', 'music');   // redraws the settings: disarmed
    assert.equal(await text(page, '[data-action="reset"]'), 'Reset progress');
    await clickAction(page, 'reset');
    assert.equal((await page.evaluate(() => lexorb.save)).level, 30, 'the press after the toggle arms again');
    // A double click on the armed button is one gesture, not a confirmation.
    await clickAction(page, 'toggle', 'music');
    await page.dblclick('[data-action="reset"]');
    assert.equal((await page.evaluate(() => lexorb.save)).level, 30);
    assert.equal(await text(page, '[data-action="reset"]'), 'Tap again to erase everything');
    await clickAction(page, 'reset');
    assert.equal((await ui(page)).screen, 'menu');
    const save = await page.evaluate(() => lexorb.save);
    assert.deepEqual([save.level, save.coins, save.cleared], [0, 100, 0]);
    assert.equal(await text(page, '[data-action="play"]'), 'Play level 1Meadow');
    await finished(page);
  });
});

describe('pause and continue', () => {
  for (const [way, screen] of [['close', ''], ['chapters', 'chapters'], ['menu', 'menu']]) {
    it(`leaves the pause screen by ${way}`, async () => {
      const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 2, cleared: 2 }));
      await clickAction(page, 'play', 2);
      await swipeWord(page, (await page.evaluate(() => lexorb.run)).slots[0].word);
      await clickAction(page, 'pause');
      assert.equal((await ui(page)).screen, 'pause');
      assert.equal(await text(page, '.heading'), 'Paused');
      // Letters wait while the pause screen shows (Enter is the focused button's: Keep playing).
      await page.keyboard.type((await page.evaluate(() => lexorb.run)).slots[1].word);
      assert.deepEqual((await page.evaluate(() => lexorb.view)).path, []);
      assert.equal((await page.evaluate(() => lexorb.run)).found.length, 1);
      await clickAction(page, way);
      assert.equal((await ui(page)).screen, screen);
      if (way === 'close') {
        assert.ok((await ui(page)).hudShown);
        await page.keyboard.type((await page.evaluate(() => lexorb.run)).slots[1].word);
        await page.keyboard.press('Enter');
        assert.equal((await page.evaluate(() => lexorb.run)).found.length, 2);
      }
      if (way === 'chapters') await clickAction(page, 'menu');   // its back button goes to the menu
      if (way !== 'close') {
        assert.equal(await text(page, '[data-action="resume"]'), 'ContinueLevel 3 · 1 words found');
        assert.equal(await page.evaluate(() => lexorb.run), null);
      }
      await finished(page);
    });
  }

  it('shows the Continue text, as text, after a reload and continues the run', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await clickAction(page, 'play', 0);
    await swipeWord(page, 'top');
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    const line = page.locator('[data-action="resume"] .line2');
    assert.equal(await line.textContent(), 'Level 1 · 1 words found');
    assert.equal(await line.evaluate((element) => element.children.length), 0);
    assert.equal(await text(page, '[data-action="play"]'), 'Level 1');
    await clickAction(page, 'resume');
    assert.deepEqual((await page.evaluate(() => lexorb.run)).found, ['top']);
    await finished(page);
  });
});

describe('HUD and toasts', () => {
  it('tells the price of a letter at 19 coins and dims the hints', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ coins: 19, cleared: 1 }));
    await clickAction(page, 'play', 0);
    assert.ok((await page.getAttribute('#hud-hint', 'class')).includes('poor'));
    assert.ok((await page.getAttribute('#hud-hint-word', 'class')).includes('poor'));
    await clickAction(page, 'hint');
    await page.locator('.toast', { hasText: 'A letter costs 20 coins. Find bonus words to fill the jar.' }).waitFor();
    assert.equal((await page.evaluate(() => lexorb.save)).coins, 19);
    await finished(page);
  });

  it('fills the jar label with a bonus word', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 2, cleared: 2 }));
    await page.evaluate(() => lexorb.dictReady);
    await clickAction(page, 'play', 2);   // level 3: a d i s
    assert.equal(await text(page, '#hud-jar-label'), '0/10');
    await swipeWord(page, 'dais');
    assert.equal(await text(page, '#hud-jar-label'), '1/10');
    const fill = await page.locator('#hud-jar-fill').evaluate((element) => element.style.getPropertyValue('--fill'));
    assert.equal(fill, '0.1');
    await finished(page);
  });

  it('keeps two toasts at most: a third removes the oldest at once, and they leave on time', async () => {
    const page = await openPage(shared.browser, shared.server.origin, withSave({ level: 3, cleared: 3, coins: 19 }));
    await clickAction(page, 'play', 3);
    await clickAction(page, 'jar');
    await clickAction(page, 'hint');
    await clickAction(page, 'hint-word');
    assert.deepEqual(await texts(page, '.toast'), ['A letter costs 20 coins. Find bonus words to fill the jar.',
      'A word costs 50 coins. Find bonus words to fill the jar.']);
    // Read out once, by the page's one live region; the column of toasts is only its picture.
    assert.equal(await page.getAttribute('#announce', 'aria-live'), 'polite');
    assert.equal(await page.getAttribute('#toasts', 'aria-live'), null);
    assert.equal(await page.getAttribute('#toasts', 'aria-hidden'), 'true');
    assert.equal(await text(page, '#announce'), 'A word costs 50 coins. Find bonus words to fill the jar.');
    await page.waitForFunction(() => document.querySelectorAll('.toast').length === 0, null, { timeout: 5000 });
    await finished(page);
  });

  it('names the board and the HUD buttons for assistive technology', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    // The canvas is a picture of the board's text, which the HUD holds for assistive technology.
    assert.equal(await page.getAttribute('#board', 'aria-hidden'), 'true');
    const names = await page.locator('#hud [data-action]').evaluateAll((buttons) => buttons.map((button) => button.getAttribute('aria-label')));
    assert.deepEqual(names, ['Pause', null, 'Shuffle letters', 'W 50 coins, show a word', '20 coins, show a letter']);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).userSelect), 'none');
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).touchAction), 'pan-y');
    await finished(page);
  });
});

describe('splash', () => {
  it('covers the start, fades after 1.3 s and is gone after 1.8 s', async () => {
    const context = await newContext(shared.browser);
    const page = await context.newPage();
    const problems = [];
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    page.on('pageerror', (error) => problems.push(error.message));
    await page.goto(`${shared.server.origin}/`);
    assert.equal(await page.locator('#splash img').getAttribute('src'), './tarnel-logo.svg');
    assert.match(await text(page, '#splash'), /a tarnel game\s+by /);
    await page.waitForFunction(() => document.getElementById('splash')?.classList.contains('fading'), null, { timeout: 5000 });
    const fadedAt = await page.evaluate(() => performance.now());
    await page.waitForFunction(() => !document.getElementById('splash'), null, { timeout: 5000 });
    const goneAt = await page.evaluate(() => performance.now());
    assert.ok(fadedAt >= 1300 && goneAt >= 1800, `faded at ${fadedAt}, gone at ${goneAt}`);
    assert.equal(await page.locator('[data-action="play"]').count(), 1, 'the menu lay beneath');
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('looks', () => {
  it('takes screenshots of the menu, a level and the results at both window sizes', async () => {
    fs.mkdirSync(shotDir, { recursive: true });
    for (const [width, height] of [[1100, 800], [360, 520]]) {
      const page = await openPage(shared.browser, shared.server.origin, { width, height });
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(shotDir, `menu-${width}x${height}.png`) });
      await clickAction(page, 'play', 0);
      await swipeWord(page, 'top');
      await page.waitForTimeout(700);
      await page.screenshot({ path: path.join(shotDir, `level-${width}x${height}.png`) });
      for (const word of ['pot', 'opt']) await swipeWord(page, word);
      await page.waitForFunction(() => lexorb.ui.screen === 'results');
      await page.waitForTimeout(400);
      await page.screenshot({ path: path.join(shotDir, `results-${width}x${height}.png`) });
      // Nothing of the layers may stick out sideways at either size.
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
      await finished(page);
    }
  });
});
