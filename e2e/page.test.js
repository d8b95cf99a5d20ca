// The game page in a real browser: playing by mouse drags and typing, what the canvas shows, the run
// kept across a reload, the synthesiser's schedule, and no errors or policy violations throughout.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { clickAction, dragThrough, finished, hexToRgb, near, newContext, openPage, pixelAt, sharedBrowser, startLevel, swipeWord } from './harness.js';

const shared = sharedBrowser(8091);

describe('playing', () => {
  it('solves level 1 by dragging across the wheel', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await clickAction(page, 'play', 0);
    const run = await page.evaluate(() => lexorb.run);
    assert.equal(run.p.l, 'top');
    for (const slot of run.slots) await swipeWord(page, slot.word);
    await page.waitForFunction(() => lexorb.ended);
    const save = await page.evaluate(() => lexorb.save);
    assert.equal(save.level, 1);
    assert.equal(save.coins, 110);
    assert.equal(save.words, 3);
    assert.equal(save.run, null);
    await finished(page);
  });

  it('refuses a word that is not one, and takes a bonus word once the list is in', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 2);   // level 3: a d i s
    await swipeWord(page, 'sdai');
    let run = await page.evaluate(() => lexorb.run);
    assert.deepEqual([run.found, run.bonus], [[], []]);
    await page.evaluate(() => lexorb.dictReady);
    assert.ok(await page.evaluate(() => lexorb.hasDictionary()));
    await swipeWord(page, 'dais');
    run = await page.evaluate(() => lexorb.run);
    assert.deepEqual(run.bonus, ['dais']);
    assert.equal((await page.evaluate(() => lexorb.save)).bonusTotal, 1);
    await finished(page);
  });

  it('plays typed words', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    await page.keyboard.type('pot');
    await page.keyboard.press('Enter');
    await page.keyboard.type('xq');
    const run = await page.evaluate(() => lexorb.run);
    assert.deepEqual(run.found, ['pot']);
    assert.deepEqual((await page.evaluate(() => lexorb.view)).path, []);
    await finished(page);
  });

  it('keeps the run across a reload', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    await swipeWord(page, 'opt');
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorb && lexorb.ui.screen === 'menu');
    await clickAction(page, 'resume');
    const run = await page.evaluate(() => lexorb.run);
    assert.deepEqual(run.found, ['opt']);
    assert.deepEqual(run.shown, ['0,0', '0,1', '0,2']);
    await finished(page);
  });

  it('survives pointers outside the window, cancelled drags and tiny windows', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    const points = await page.evaluate(() => lexorb.pathFor('top'));
    await page.mouse.move(points[0].x, points[0].y);
    await page.mouse.down();
    await page.mouse.move(-50, -50);
    await page.mouse.move(5000, 5000);
    await page.mouse.up();
    await page.setViewportSize({ width: 1, height: 1 });
    await page.waitForTimeout(100);
    await page.setViewportSize({ width: 1100, height: 800 });
    await page.waitForTimeout(100);
    await dragThrough(page, await page.evaluate(() => lexorb.pathFor('top')));
    assert.deepEqual((await page.evaluate(() => lexorb.run)).found, ['top']);
    await finished(page);
  });
});

describe('starting', () => {
  // The head starts the wasm's compile on the download its preload began, and the script takes that
  // compile; where the browser cannot compile as the bytes stream in, or that compile fails, the
  // script compiles the bytes itself. Each way, the game reaches its menu with no error.
  const ways = [
    ['compiled from the head, on its one download', null, 1],
    ['a browser without a streaming compile', () => { delete WebAssembly.compileStreaming; }, 1],
    ['a streaming compile that fails', () => { WebAssembly.compileStreaming = () => Promise.reject(new TypeError('wrong type')); }, 2],
  ];
  for (const [way, init, downloads] of ways) {
    it(`starts: ${way}`, async () => {
      const context = await newContext(shared.browser);
      const fetched = [];
      context.on('request', (request) => { if (request.url().endsWith('.wasm')) fetched.push(request.url()); });
      const page = await openPage(shared.browser, shared.server.origin, { context, init: init ?? undefined });
      assert.equal(await page.evaluate(() => lexorb.ui.screen), 'menu');
      assert.equal(await page.evaluate(async () => (await globalThis.lexorbCompiledWasm) instanceof WebAssembly.Module),
        init === null, 'the head\'s compile is the one in use exactly when it can be');
      assert.equal(fetched.length, downloads, fetched.join(', '));
      await finished(page);
    });
  }
});

describe('the calendar', () => {
  // The page takes the present moment and the local offset from the browser's Date, which counts in
  // doubles: a 32-bit time_t would wrap on 19 January 2038 and put the page in 1901.
  const days = [
    ['2038-01-19T03:14:07Z', '2038-01-19', 'Winter'], ['2038-01-19T03:14:09Z', '2038-01-19', 'Winter'],
    ['2041-06-15T12:00:00Z', '2041-06-15', 'Summer'],
  ];
  for (const [now, day, season] of days) {
    it(`knows the day at ${now}`, async () => {
      const page = await openPage(shared.browser, shared.server.origin, { now });
      assert.deepEqual(await page.evaluate(() => [lexorb.dayKey(), lexorbMeta.debug().season.name]), [day, season]);
      await finished(page);
    });
  }
});

describe('bad input', () => {
  it('plays on when storage throws, as in private mode', async () => {
    const throwingStorage = () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
    };
    const page = await openPage(shared.browser, shared.server.origin, { init: throwingStorage });
    await startLevel(page, 0);
    await swipeWord(page, 'top');
    assert.deepEqual((await page.evaluate(() => lexorb.run)).found, ['top']);
    assert.equal((await page.evaluate(() => lexorb.save)).words, 1);
    await finished(page);
  });

  it('stays playable with crossword words only when the word list cannot be fetched', async () => {
    const context = await newContext(shared.browser);
    await context.route(/\/assets\/words-.*\.txt$/, (route) => route.abort());
    const page = await openPage(shared.browser, shared.server.origin, { context });
    await page.evaluate(() => lexorb.dictReady);
    assert.equal(await page.evaluate(() => lexorb.hasDictionary()), false);
    await startLevel(page, 2);
    await swipeWord(page, 'dais');
    await swipeWord(page, 'said');
    const run = await page.evaluate(() => lexorb.run);
    assert.deepEqual([run.found, run.bonus], [['said'], []]);
    // The failed fetch is the browser's to report; nothing else may go wrong.
    page.problems = page.problems.filter((problem) => !problem.includes('ERR_FAILED'));
    await finished(page);
  });

  it('draws at one pixel per unit when the display reports no pixel ratio', async () => {
    const noRatio = () => { Object.defineProperty(window, 'devicePixelRatio', { get() { return 0; } }); };
    const page = await openPage(shared.browser, shared.server.origin, { init: noRatio });
    const size = await page.evaluate(() => [document.getElementById('board').width, document.getElementById('board').height]);
    assert.deepEqual(size, [1100, 800]);
    assert.equal((await page.evaluate(() => lexorb.view)).dpr, 1);
    await finished(page);
  });
});

describe('drawing', () => {
  it('shows the sky, the tiles and the wheel where the layout puts them', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startLevel(page, 0);
    await swipeWord(page, 'top');
    await page.waitForTimeout(600);   // the tiles' pop-in is over
    const view = await page.evaluate(() => lexorb.view);
    const theme = view.ch;
    assert.ok(near(await pixelAt(page, 4, 4), hexToRgb(theme.sky[0]), 30), 'sky at the top');
    // A shown tile: its face near the top-left corner, clear of the letter.
    const tile = [view.gx + view.cell * 0 + view.cell * 0.25, view.gy + view.cell * 2 + view.cell * 0.2];
    assert.ok(near(await pixelAt(page, tile[0], tile[1]), hexToRgb(view.face), 30), 'tile face');
    // A wheel letter's disc, beside its glyph.
    const disc = view.pos[0];
    assert.ok(near(await pixelAt(page, disc.x - view.lr * 0.75, disc.y), hexToRgb(view.face), 30), 'letter disc');
    await finished(page);
  });

  it('leaves, after tiles pop and the found words\' bubble goes, exactly the picture a full redraw makes', async () => {
    // While only tiles and the bubble move the board redraws just where they are; any pixel left
    // behind would show here. A resize away and back draws the same state in full.
    const page = await openPage(shared.browser, shared.server.origin, { width: 900, height: 700 });
    await startLevel(page, 5);
    const board = () => page.evaluate(() => {
      const canvas = document.getElementById('board');
      return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
    });
    for (const word of (await page.evaluate(() => lexorb.run)).slots.map((slot) => slot.word).slice(0, 2)) {
      await swipeWord(page, word);
      await page.waitForTimeout(150);   // in the middle of the pops
    }
    await page.waitForTimeout(1200);   // every pop and the acknowledgement are over
    const settled = await board();
    // Two display frames after the canvas has taken the window's width: the resize's full frame is on it.
    const resizedTo = async (width) => {
      await page.setViewportSize({ width, height: 700 });
      await page.waitForFunction((w) => document.getElementById('board').width === w, width);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    };
    await resizedTo(901);
    await resizedTo(900);
    const redrawn = await board();
    assert.equal(settled.length, redrawn.length);
    const differing = settled.filter((value, i) => value !== redrawn[i]).length;
    const width = await page.evaluate(() => document.getElementById('board').width);
    const first = settled.findIndex((value, i) => value !== redrawn[i]) >> 2;
    assert.equal(differing, 0, `${differing} channel values differ from a full redraw, the first at (${first % width}, ${Math.floor(first / width)})`);
    await finished(page);
  });
});

describe('sound', () => {
  it('plays the letter scale and starts the music at its first chord', async () => {
    // Every oscillator's pitch, recorded from before the game's first sound.
    const recordTones = () => {
      globalThis.tones = [];
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function () {
        const oscillator = create.call(this);
        const context = this;
        const set = oscillator.frequency.setValueAtTime.bind(oscillator.frequency);
        oscillator.frequency.setValueAtTime = (value, time) => {
          globalThis.tones.push({ type: oscillator.type, frequency: value, at: time - context.currentTime });
          return set(value, time);
        };
        return oscillator;
      };
    };
    const page = await openPage(shared.browser, shared.server.origin, { init: recordTones });
    await clickAction(page, 'play', 0);   // the first gesture opens the audio and starts the music
    // The button's own click (740 Hz) sounds before the music.
    await page.waitForFunction(() => globalThis.tones.filter((tone) => tone.frequency !== 740).length >= 2);
    const [bass, melody] = await page.evaluate(() => globalThis.tones.filter((tone) => tone.frequency !== 740).slice(0, 2));
    assert.deepEqual([bass.type, Math.round(bass.frequency * 100) / 100], ['triangle', 73.42]);
    assert.deepEqual([melody.type, Math.round(melody.frequency * 100) / 100], ['sine', 587.33]);
    // The audio clock runs on its own thread and keeps moving between placing a note and reading
    // the clock back here, so under load a note placed on time may read a few milliseconds late.
    assert.ok(bass.at > -0.02 && bass.at <= 0.11, `first chord ${bass.at} s ahead`);

    // Played and read back in one go: the music's next notes, placed every 60 ms, cannot slip in.
    const letter = await page.evaluate(() => { globalThis.tones = []; lexorbSound.play('letter', 9); return globalThis.tones; });
    assert.deepEqual(letter.map((tone) => [tone.type, Math.round(tone.frequency * 100) / 100]),
      [['sine', 1108.73], ['triangle', 2217.46]]);
    await finished(page);
  });
});
