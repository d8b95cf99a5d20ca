// Page benchmarks (run by ./bench, never by ./test): the board's frame cost in headless chromium,
// the page's payload, and the time from navigation to the first board frame.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, openPage, pageDir, startServer, swipeWord } from '../harness.js';

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (value) => `${value.toFixed(3)} ms`;

const server = await startServer(8092);
const browser = await launchBrowser();
try {
  // Frame cost at 1100 × 800 with a pixel ratio of 2: the steady state, then while tiles pop.
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 }, deviceScaleFactor: 2 });
  const page = await openPage(browser, server.origin, { context });
  await page.evaluate(() => lexorb.start(250, ''));
  await page.waitForTimeout(500);
  await page.evaluate(() => { globalThis.lexorbFrameTimings = []; });
  await page.waitForTimeout(3000);
  const steady = await page.evaluate(() => globalThis.lexorbFrameTimings.splice(0));
  const words = (await page.evaluate(() => lexorb.run)).slots.map((slot) => slot.word);
  const popping = [];
  for (const word of words) {
    await page.evaluate(() => { globalThis.lexorbFrameTimings = []; });
    await swipeWord(page, word);
    await page.waitForTimeout(350);   // a word's tiles pop for a little over 0.3 s
    popping.push(...await page.evaluate(() => globalThis.lexorbFrameTimings.splice(0)));
  }
  console.log(`board frame, steady (${steady.length} frames): median ${ms(quantile(steady, 0.5))}, p95 ${ms(quantile(steady, 0.95))}  (target: median <= 1.7 ms)`);
  console.log(`board frame, tiles popping (${popping.length} frames, swipes included): median ${ms(quantile(popping, 0.5))}, p95 ${ms(quantile(popping, 0.95))}`);
  await context.close();

  // Payload: every file the page loads, raw and as Brotli would send it.
  let rawTotal = 0;
  let brotliTotal = 0;
  const files = ['index.html', ...fs.readdirSync(path.join(pageDir, 'assets')).filter((name) => !name.startsWith('words-')).map((name) => `assets/${name}`)];
  for (const file of files) {
    const full = path.join(pageDir, file);
    const raw = fs.statSync(full).size;
    const compressed = execFileSync('brotli', ['-c', '-q', '11', full]).length;
    rawTotal += raw;
    brotliTotal += compressed;
    console.log(`payload ${file}: ${raw} bytes, ${compressed} with Brotli`);
  }
  console.log(`payload total (html, js, wasm, css): ${rawTotal} bytes, ${brotliTotal} with Brotli  (target: <= 250 KB Brotli)`);

  // Navigation to the first board frame, over ten fresh loads.
  const loads = [];
  for (let i = 0; i < 10; i++) {
    const fresh = await browser.newContext({ viewport: { width: 1100, height: 800 } });
    const tab = await fresh.newPage();
    await tab.goto(`${server.origin}/`);
    await tab.waitForFunction(() => globalThis.lexorbFirstFrame !== undefined);
    loads.push(await tab.evaluate(() => globalThis.lexorbFirstFrame));
    await fresh.close();
  }
  console.log(`navigation to first board frame: median ${ms(quantile(loads, 0.5))} over ${loads.length} loads (min ${ms(Math.min(...loads))}, max ${ms(Math.max(...loads))})`);
} finally {
  await browser.close();
  server.stop();
}
