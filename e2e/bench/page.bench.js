// Page benchmarks (run by ./bench, never by ./test), each figure beside its floor: the board's frame
// cost from a performance trace (and our drawing calls alone), against a full-canvas blit; the page's
// payload and its fonts; the time from navigation to the first board frame, against a blank canvas
// page and a minimal wasm page served from the same origin.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, newContext, openPage, pageDir, startServer, swipeWord, withMetaRecord } from '../harness.js';
import { makeFloorSite } from './floorSite.js';
import { describeFrames, frameCosts, ms, pointerUps, quantile, traceWhile } from './frameTrace.js';

const ratio = (figure, floor) => `${(figure / floor).toFixed(2)}×`;
const median = (values) => quantile(values, 0.5);
// The board's size and zoom for every frame figure.
const boardView = { viewport: { width: 1100, height: 800 }, deviceScaleFactor: 2 };
// A word's tiles pop one after another: 0.25 s each, the next 0.07 s later.
const popMilliseconds = (word) => 250 + 70 * (word.length - 1);

const site = makeFloorSite(pageDir);
const server = await startServer(8092, site.dir);
const browser = await launchBrowser();
try {
  // The board at rest, then while the tiles of each crossword word pop. The board alone: in season
  // the effect would draw over it every frame, so the player's effect choice is Off here (the effect
  // benchmark measures the board under it).
  const context = await newContext(browser, boardView, null);
  const page = await openPage(browser, server.origin, { context,
    init: withMetaRecord({ v: 1, fx: 'off' }) });
  await page.evaluate(() => lexorb.start(250, ''));
  await page.waitForTimeout(500);
  await page.evaluate(() => { globalThis.lexorbFrameTimings = []; });
  const idleFrames = frameCosts(await traceWhile(browser, page, () => page.waitForTimeout(3000)));
  const steadyCalls = await page.evaluate(() => globalThis.lexorbFrameTimings.splice(0));
  const words = (await page.evaluate(() => lexorb.run)).slots.map((slot) => slot.word);
  const poppingCalls = [];
  const popFrames = [];
  for (const word of words) {
    const events = await traceWhile(browser, page, async () => {
      await page.evaluate(() => { globalThis.lexorbFrameTimings = []; });
      await swipeWord(page, word);
      await page.waitForTimeout(popMilliseconds(word) + 100);
      poppingCalls.push(...await page.evaluate(() => globalThis.lexorbFrameTimings.splice(0)));
    });
    // The frames from the word's release to the end of its last tile's pop.
    const released = pointerUps(events).at(-1);
    if (released === undefined) throw new Error(`the trace of ${word} has no pointerup`);
    const until = released + popMilliseconds(word) * 1000;
    popFrames.push(...frameCosts(events).filter((frame) => frame.at >= released && frame.at <= until));
  }
  await context.close();

  // The floor of a frame: one full-size canvas copied onto the window's canvas, at the same size and zoom.
  const blitContext = await browser.newContext(boardView);
  const blitPage = await blitContext.newPage();
  await blitPage.goto(`${server.origin}/floors/blit.html`);
  await blitPage.waitForTimeout(500);
  const blitFrames = frameCosts(await traceWhile(browser, blitPage, () => blitPage.waitForTimeout(2000)));
  await blitContext.close();

  console.log('board frame at 1100 × 800, device scale 2, from a performance trace (main thread: the frame task with its '
    + 'animation-frame callback, paint, canvas flush and commit; compositor threads per frame interval):');
  console.log(`  tiles popping (${popFrames.length} frames from release to the last tile's pop, ${words.length} words): `
    + describeFrames(popFrames));
  console.log(`  nothing moving (3 s): ${describeFrames(idleFrames)}`);
  console.log(`  floor, a full-canvas blit (2 s): ${describeFrames(blitFrames)}`);
  const popMain = median(popFrames.map((frame) => frame.main));
  const blitMain = median(blitFrames.map((frame) => frame.main));
  console.log(`  main thread while tiles pop: median ${ms(popMain)} against ${ms(blitMain)} for the blit = `
    + `${ratio(popMain, blitMain)}  (target: <= 1.15×)`);
  console.log('board frame call time (our drawing calls only, without the canvas flush and copy that follow): '
    + `steady (${steadyCalls.length} frames) median ${ms(median(steadyCalls))}, p95 ${ms(quantile(steadyCalls, 0.95))}  (target: median <= 1.7 ms); `
    + `tiles popping, swipes included (${poppingCalls.length} frames) median ${ms(median(poppingCalls))}, p95 ${ms(quantile(poppingCalls, 0.95))}`);

  // Payload: what a browser fetches, raw and as Brotli would send it. The page is its html, js, wasm
  // and css; the fonts are the woff2 files (the woff ones are there for browsers without woff2).
  const measure = (file) => {
    const full = path.join(pageDir, file);
    return { file, raw: fs.statSync(full).size, brotli: execFileSync('brotli', ['-c', '-q', '11', full]).length };
  };
  const assets = fs.readdirSync(path.join(pageDir, 'assets')).sort().map((name) => `assets/${name}`);
  const groups = [
    { label: 'page (html, js, wasm, css)', files: ['index.html', ...assets.filter((file) => /\.(js|wasm|css)$/.test(file))], target: '  (target: <= 135 KB Brotli)' },
    { label: 'fonts (woff2)', files: assets.filter((file) => file.endsWith('.woff2')), target: '' },
    { label: 'word list (fetched after start)', files: assets.filter((file) => /^assets\/words-.*\.txt$/.test(file)), target: '' },
  ];
  for (const group of groups) {
    const measured = group.files.map(measure);
    for (const { file, raw, brotli } of measured) console.log(`payload ${file}: ${raw} bytes, ${brotli} with Brotli`);
    const raw = measured.reduce((sum, entry) => sum + entry.raw, 0);
    const brotli = measured.reduce((sum, entry) => sum + entry.brotli, 0);
    console.log(`payload ${group.label}: ${raw} bytes, ${brotli} with Brotli (${(brotli / 1024).toFixed(1)} KB)${group.target}`);
  }

  // Navigation to the first frame, in fresh contexts, the game and its floors taking turns.
  const pages = [
    { label: 'the game (first board frame)', path: '/', mark: 'lexorbFirstFrame', loads: [] },
    { label: 'floor, a blank canvas page', path: '/floors/canvas.html', mark: 'floorFirstFrame', loads: [] },
    { label: 'floor, a minimal wasm page', path: '/floors/wasm.html', mark: 'floorFirstFrame', loads: [] },
  ];
  for (let i = 0; i < 10; i++)
    for (const target of pages) {
      const fresh = await browser.newContext({ viewport: { width: 1100, height: 800 } });
      const tab = await fresh.newPage();
      await tab.goto(`${server.origin}${target.path}`);
      await tab.waitForFunction((mark) => globalThis[mark] !== undefined, target.mark);
      target.loads.push(await tab.evaluate((mark) => globalThis[mark], target.mark));
      await fresh.close();
    }
  for (const { label, loads } of pages)
    console.log(`navigation to the first frame, ${label}: median ${ms(median(loads))} over ${loads.length} loads (min ${ms(Math.min(...loads))}, max ${ms(Math.max(...loads))})`);
  const [game, canvas, wasm] = pages.map((target) => median(target.loads));
  console.log(`navigation to the first frame, the game against its floors: ${ratio(game, canvas)} the blank canvas page, `
    + `${ratio(game, wasm)} the minimal wasm page  (target: <= 1.6× the minimal wasm page)`);
} finally {
  await browser.close();
  server.stop();
  site.remove();
}
