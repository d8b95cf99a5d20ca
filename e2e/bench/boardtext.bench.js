// The board's text beside the canvas (run by ./bench, never by ./test): a typed move's cost in the page,
// the game's work, the markup it writes and the style and layout the browser owes for it, with the
// text in place beside the same page with the text's element taken out (what a move cost before the
// page had one). Blocks of moves alternate between the two pages so that machine noise falls on both.
import { launchBrowser, openPage, startServer } from '../harness.js';
import { ms, quantile } from './figures.js';

const server = await startServer(0);
const browser = await launchBrowser();
try {
  const pages = [];
  for (const withText of [true, false]) {
    const page = await openPage(browser, server.origin, { now: null });   // the real clock, to time with
    await page.evaluate(() => lexorb.dictReady);
    await page.evaluate(() => lexorb.start(5, ''));   // the wheel "aerl"
    if (!withText) await page.evaluate(() => document.getElementById('board-text').remove());
    pages.push(page);
  }
  // A bonus word already in the jar, then an anagram that is refused: no move wins, every one is whole.
  const move = (words) => {
    const press = (key) => window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    const times = [];
    for (const word of words) {
      const started = performance.now();
      for (const letter of word) press(letter);
      press('Enter');
      void document.body.offsetHeight;   // the style and layout the move left
      times.push(performance.now() - started);
    }
    return times;
  };
  const words = Array.from({ length: 40 }, (_, i) => (i % 2 ? 'alre' : 'lear'));
  for (const page of pages) await page.evaluate(move, words);   // warm
  // Each block's pair of medians gives one ratio; their median is the figure.
  const times = [[], []];
  const ratios = [];
  for (let block = 0; block < 30; block++) {
    const medians = [];
    for (const [index, page] of (block % 2 ? [...pages.entries()].reverse() : pages.entries())) {
      const block = await page.evaluate(move, words);
      times[index].push(...block);
      medians[index] = quantile(block, 0.5);
    }
    ratios.push(medians[0] / medians[1]);
  }
  const [on, off] = times.map((list) => quantile(list, 0.5));
  console.log(`a typed move with the board's text: median ${ms(on)}, p95 ${ms(quantile(times[0], 0.95))}; without it: median ${ms(off)}, `
    + `p95 ${ms(quantile(times[1], 0.95))}; ratio ${quantile(ratios, 0.5).toFixed(2)}, median of ${ratios.length} interleaved blocks (target: <= 1.10)`);
} finally {
  await browser.close();
  server.stop();
}
