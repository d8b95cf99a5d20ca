// Word-meanings benchmark (run by ./bench, never by ./test): from a press to the card on screen, once
// the meanings have arrived, by a press on a found tile and by the ? key; and what the page's first
// load fetches, to show that the meanings are not part of it. Target: at most 100 ms to the card.
import { launchBrowser, meaningsFile, openPage, startServer, swipeWord, tileOf } from '../harness.js';
import { summary as summaryOf } from './figures.js';
const summary = (values) => summaryOf(values, 2);


const server = await startServer(8134);
const browser = await launchBrowser();
try {
  // The first load, to the menu: every response's size as it came over the wire.
  const page = await openPage(browser, server.origin, { width: 1100, height: 800, query: '', now: null });
  const cdp = await page.browserContext.newCDPSession(page);
  await cdp.send('Network.enable');
  const sizes = new Map();
  cdp.on('Network.responseReceived', (event) => sizes.set(event.requestId, { url: event.response.url, bytes: 0 }));
  cdp.on('Network.loadingFinished', (event) => { if (sizes.has(event.requestId)) sizes.get(event.requestId).bytes = event.encodedDataLength; });
  await page.reload();
  await page.waitForFunction(() => document.querySelector(".screen.menu") !== null, null, { timeout: 20000 });
  await page.waitForTimeout(3000);
  const loads = [...sizes.values()];
  const total = loads.reduce((sum, load) => sum + load.bytes, 0);
  const meanings = loads.filter((load) => meaningsFile.test(new URL(load.url).pathname));
  console.log(`first load to the menu (3 s after it): ${loads.length} requests, ${total} bytes as sent; the meanings among them: ${meanings.length ? 'yes' : 'no'}`);
  await page.browserContext.close();

  for (const [width, height] of [[1100, 800], [360, 520]]) {
    const game = await openPage(browser, server.origin, { width, height, now: null });
    await game.evaluate(() => lexorb.start(0, ''));
    await swipeWord(game, 'top');
    await swipeWord(game, 'pot');
    // Times from the press's own event to the frame after the card holds its senses.
    await game.evaluate(() => {
      globalThis.cardTimes = [];
      let pressed = 0;
      const start = (event) => { pressed = event.timeStamp; };
      addEventListener('pointerdown', start, true);
      addEventListener('keydown', start, true);
      const layer = document.getElementById('meaning-layer');
      new MutationObserver(() => {
        if (!pressed || layer.classList.contains('hidden') || !document.querySelector('#meaning-card .meaning-senses li')) return;
        const from = pressed;
        pressed = 0;
        requestAnimationFrame(() => setTimeout(() => cardTimes.push(performance.now() - from), 0));
      }).observe(layer, { attributes: true, childList: true, subtree: true });
    });
    const tile = await tileOf(game, 'top');
    // The first open fetches and reads the asset; the rounds after it are timed.
    await game.keyboard.press('?');
    await game.waitForSelector('#meaning-card .meaning-senses li');
    await game.keyboard.press('Escape');
    await game.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
    await game.evaluate(() => { cardTimes.length = 0; });

    const measure = async (open) => {
      const times = [];
      for (let round = 0; round < 30; round++) {
        await open();
        await game.waitForFunction((count) => cardTimes.length > count, times.length);
        times.push(await game.evaluate((index) => cardTimes[index], times.length));
        await game.keyboard.press('Escape');
        await game.waitForSelector('#meaning-layer.hidden', { state: 'attached' });
      }
      return times;
    };
    const byTile = await measure(() => game.mouse.click(tile.x, tile.y));
    await game.evaluate(() => { cardTimes.length = 0; });
    const byKey = await measure(() => game.keyboard.press('?'));
    console.log(`${width}x${height}: press on a found tile to the card on screen: ${summary(byTile)} (target <= 100 ms)`);
    console.log(`${width}x${height}: the ? key to the card on screen: ${summary(byKey)} (target <= 100 ms)`);
    await game.browserContext.close();
  }
} finally {
  await browser.close();
  server.stop();
}
