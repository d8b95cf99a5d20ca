// The season effect in a real browser: every season's particle kind drifts on the overlay canvas with
// `?debug&season=<id>`, at its own speeds and drawn every 50 ms, reduced motion shows none, "none" hides the overlay and stops its loop, and
// presses go through the overlay to the menu and the board beneath it.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { clickAction, dragThrough, finished, newContext, openPage, sharedBrowser } from './harness.js';

const shared = sharedBrowser(0);

const effect = (page) => page.evaluate(() => lexorbMeta.effect.state());

// How many overlay pixels are not transparent, and the colour of the most opaque one.
const overlayInk = (page) => page.evaluate(() => {
  const canvas = document.getElementById('fx');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let inked = 0;
  let best = [0, 0, 0, 0];
  const alphas = new Array(256).fill(0);
  for (let i = 3; i < data.length; i += 4) {
    if (data[i] === 0) continue;
    inked += 1;
    alphas[data[i]] += 1;
    if (data[i] > best[3]) best = [data[i - 3], data[i - 2], data[i - 1], data[i]];
  }
  // The opacity a particle's covered pixels have: the commonest of the well-covered alphas (where two
  // particles overlap, a few pixels are more opaque than either).
  let commonAlpha = 128;
  for (let alpha = 129; alpha < 256; alpha++) if (alphas[alpha] > alphas[commonAlpha]) commonAlpha = alpha;
  return { inked, best, commonAlpha, width: canvas.width, height: canvas.height, shown: getComputedStyle(canvas).display !== 'none' };
});

// A few display frames, so that the effect has drawn.
const someFrames = (page) => page.evaluate(() => new Promise((done) => {
  let left = 4;
  const next = () => (--left ? requestAnimationFrame(next) : done());
  requestAnimationFrame(next);
}));

describe('the season effect', () => {
  // `season=<id>` puts the meta layer's clock on the season's first day in the page's current year,
  // where an event may cover it: in 2026 none does, so each season shows its own effect; in 2027
  // Ramadan (8 February to 8 March) covers the first of March, and its stars win over spring's petals.
  // At 1100 × 800: min(46, 880000 / 26000) = 33.8 particles, 13.5 for sunbeams.
  const seasons = [
    ['winter', 2026, 'snow', 34, 2], ['spring', 2026, 'petals', 34, 2], ['summer', 2026, 'sunbeams', 14, 2],
    ['autumn', 2026, 'leaves', 34, 3], ['newyear', 2026, 'confetti', 34, 8], ['halloween', 2026, 'bats', 34, 4],
    ['ramadan', 2026, 'stars', 34, 4], ['eid', 2026, 'lanterns', 34, 4], ['spring', 2027, 'stars', 34, 4],
  ];
  for (const [season, year, kind, count, sprites] of seasons) {
    it(`shows ${kind} with ?debug&season=${season} in ${year}`, async () => {
      const page = await openPage(shared.browser, shared.server.origin, { query: `?debug&season=${season}`, now: `${year}-07-01T10:00:00Z` });
      await someFrames(page);   // the effect starts once the first frame has been presented
      const state = await effect(page);
      assert.deepEqual([state.kind, state.particles.length, state.sprites, state.looping, state.W, state.H],
        [kind, count, sprites, true, 1100, 800]);
      await someFrames(page);
      const ink = await overlayInk(page);
      assert.ok(ink.shown, 'the overlay is shown');
      assert.deepEqual([ink.width, ink.height], [1100, 800], 'one canvas pixel per layout pixel');
      assert.ok(ink.inked > 20 * count, `particles drawn (${ink.inked} pixels)`);
      await finished(page);
    });
  }

  // Every well-covered overlay pixel of snow, gold or in winter's light and accent (#e8f4ff, #9fd8ff).
  for (const [gold, looks, test] of [[true, 'gold', ([r, , b]) => r >= 200 && b <= 160], [false, 'pale blue', ([, , b]) => b >= 220]]) {
    it(`draws ${gold ? 'gold ' : ''}snow ${looks}`, async () => {
      const page = await openPage(shared.browser, shared.server.origin, { query: '?debug&season=winter' });
      await page.evaluate((g) => lexorbMeta.effect.set('snow', g), gold);
      await someFrames(page);
      const pixels = await page.evaluate(() => {
        const canvas = document.getElementById('fx');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const covered = [];
        for (let i = 3; i < data.length; i += 4) if (data[i] >= 100) covered.push([data[i - 3], data[i - 2], data[i - 1]]);
        return covered;
      });
      assert.ok(pixels.length > 100, `snow drawn (${pixels.length} pixels)`);
      const off = pixels.filter((pixel) => !test(pixel));
      assert.ok(off.length <= pixels.length / 50, `${off.length} of ${pixels.length} pixels not ${looks}, e.g. ${off[0]}`);
      await finished(page);
    });
  }

  // The particles step on every display frame at their documented speeds; the overlay is drawn
  // afresh about every 50 ms (every third frame at 60 Hz), at the kind's opacity.
  it('drifts snow at its own speeds and draws it every 50 ms at 0.8 opacity', async () => {
    const countDrawings = () => {
      globalThis.overlayDrawings = [];
      const clear = CanvasRenderingContext2D.prototype.clearRect;
      CanvasRenderingContext2D.prototype.clearRect = function (...area) {
        if (this.canvas.id === 'fx') globalThis.overlayDrawings.push(performance.now());
        return clear.apply(this, area);
      };
    };
    const page = await openPage(shared.browser, shared.server.origin, { query: '?debug&season=winter', init: countDrawings });
    const frames = (count) => page.evaluate((left) => new Promise((done) => {
      const next = () => (--left ? requestAnimationFrame(next) : done(performance.now()));
      requestAnimationFrame(next);
    }), count);
    await frames(2);
    const before = await effect(page);
    const from = await page.evaluate(() => { globalThis.overlayDrawings = []; return performance.now(); });
    const until = await frames(60);
    const after = await effect(page);
    const drawings = await page.evaluate(() => globalThis.overlayDrawings);
    const seconds = (until - from) / 1000;

    // Falling 18 to 48 pixels per second: those still on the screen moved by vy over the time.
    const stayed = before.particles.map((p, i) => [p, after.particles[i]]).filter(([p, q]) => q.y > p.y && q.vy === p.vy);
    assert.ok(stayed.length >= 30, `${stayed.length} flakes stayed on the screen`);
    for (const [p, q] of stayed) {
      assert.ok(p.vy >= 18 && p.vy < 48, `falls at ${p.vy} px/s`);
      const speed = (q.y - p.y) / seconds;
      assert.ok(Math.abs(speed - p.vy) <= 0.1 * p.vy, `moved ${speed.toFixed(1)} px/s for vy ${p.vy.toFixed(1)}`);
    }
    const gaps = drawings.slice(1).map((at, i) => at - drawings[i]);
    assert.ok(drawings.length >= 0.7 * seconds * 20 && drawings.length <= 1.3 * seconds * 20,
      `${drawings.length} drawings in ${seconds.toFixed(2)} s`);
    assert.ok(gaps.every((gap) => gap >= 30), `drawn at most every 30 ms (gaps ${gaps.map(Math.round)})`);

    const ink = await overlayInk(page);
    assert.ok(ink.commonAlpha >= 190 && ink.commonAlpha <= 205, `a flake's covered pixels' alpha ${ink.commonAlpha} is 0.8 of full`);
    await finished(page);
  });

  it('hides the overlay and stops its loop for "none"', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: '?debug&season=winter' });
    const state = await page.evaluate(() => lexorbMeta.effect.set('none'));
    assert.deepEqual([state.kind, state.particles.length, state.looping], ['none', 0, false]);
    await someFrames(page);
    const ink = await overlayInk(page);
    assert.deepEqual([ink.shown, ink.inked], [false, 0]);
    await finished(page);
  });

  it('shows no effect at all when the system asks for reduced motion', async () => {
    const context = await newContext(shared.browser, { reducedMotion: 'reduce' });
    const page = await openPage(shared.browser, shared.server.origin, { query: '?debug&season=winter', context });
    assert.deepEqual(await effect(page).then((s) => [s.kind, s.asked, s.reduce, s.looping]), ['none', 'snow', true, false]);
    await page.evaluate(() => lexorbMeta.effect.set('confetti', true));
    await someFrames(page);
    assert.deepEqual(await effect(page).then((s) => [s.kind, s.particles.length]), ['none', 0]);
    assert.deepEqual(await overlayInk(page).then((ink) => [ink.shown, ink.inked]), [false, 0]);
    await finished(page);
  });

  it('lets clicks and swipes through to the menu and the board', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: '?debug&season=newyear' });
    await page.evaluate(() => lexorbMeta.effect.set('confetti'));
    const play = await page.locator('[data-action="play"]').first().boundingBox();
    const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).id, [play.x + play.width / 2, play.y + play.height / 2]);
    assert.notEqual(hit, 'fx');
    await clickAction(page, 'play', 0);   // a real click at the button's middle, under the overlay
    await page.waitForFunction(() => lexorb.run !== null);
    await dragThrough(page, await page.evaluate(() => lexorb.pathFor('top')));
    assert.deepEqual((await page.evaluate(() => lexorb.run)).found, ['top']);
    assert.equal((await effect(page)).kind, 'confetti', 'the effect runs over the puzzle');
    await finished(page);
  });
});
