// Meta panel benchmark (run by ./bench, never by ./test): opening the Shop's Seasons tab in the page,
// timed from the click to its markup in place and every one of its pictures painted (both happen
// within the press), then the style and layout the browser owes for it. Target: at most 30 ms.
import { launchBrowser, openPage, startServer } from '../harness.js';
import { summary as summaryOf } from './figures.js';
const summary = (values) => summaryOf(values, 2);


const server = await startServer(8132);
const browser = await launchBrowser();
try {
  for (const [width, height] of [[1920, 1080], [1100, 800]]) {
    const page = await openPage(browser, server.origin, { width, height, query: '?debug&season=winter', now: null });
    const press = (selector) => page.evaluate((chosen) => {
      const element = document.querySelector(chosen);
      if (!element) throw new Error(`nothing matches ${chosen}`);
      const started = performance.now();
      element.click();
      const pressed = performance.now();
      void document.getElementById('meta-box').offsetHeight;
      const pictures = document.querySelectorAll('#meta-box canvas').length;
      return [pressed - started, performance.now() - pressed, pictures];
    }, selector);
    await press('#meta-bar-shop');
    const opened = [];
    const laidOut = [];
    let pictures = 0;
    for (let round = 0; round < 40; round++) {
      await press('[data-action="tab"][data-arg="looks"]');
      const [pressMs, layoutMs, count] = await press('[data-action="tab"][data-arg="season"]');
      opened.push(pressMs);
      laidOut.push(pressMs + layoutMs);
      pictures = count;
    }
    console.log(`${width}x${height}: Shop's Seasons tab, built and its ${pictures} pictures in place (painted ones kept and put back): ${summary(opened)} (target <= 30 ms)`);
    console.log(`${width}x${height}:   the same with the browser's style and layout: ${summary(laidOut)}`);
    await page.browserContext.close();

    // The first visit of a page's life, each in a fresh page. With the debug hooks the splash goes at
    // once, so a click right after start-up finds no picture painted ahead and paints them all in the
    // press. A player's page keeps its splash, which takes no click until it starts to fade at 1.3 s:
    // the earliest visit a player can make. A few seconds in, everything has been painted ahead.
    let sizes = [];
    for (const [label, query, wait] of [
      ['right after start-up (debug hooks, no splash), every picture painted in the press', '?debug&season=winter', null],
      ['as early as a player can make it, when the splash starts to fade (no debug hooks)', '', (fresh) => fresh.waitForSelector('#splash.fading', { state: 'attached' })],
      ['after 5 s at the menu, its pictures painted ahead', '?debug&season=winter', (fresh) => fresh.waitForTimeout(5000)]]) {
      const first = [];
      for (let visit = 0; visit < 5; visit++) {
        const fresh = await openPage(browser, server.origin, { width, height, query, now: null });
        if (wait) await wait(fresh);
        const time = (selector) => fresh.evaluate((chosen) => {
          const started = performance.now();
          document.querySelector(chosen).click();
          return performance.now() - started;
        }, selector);
        await time('#meta-bar-shop');
        first.push(await time('[data-action="tab"][data-arg="season"]'));
        sizes = await fresh.evaluate(() => [...document.querySelectorAll('#meta-box canvas')]
          .map((canvas) => [canvas.width, canvas.height, canvas.getBoundingClientRect().width]));
        await fresh.browserContext.close();
      }
      console.log(`${width}x${height}:   its first visit in a fresh page, ${label}: ${summary(first)} (target <= 30 ms)`);
    }
    // The floor of a first visit in this browser: as many new canvases of the same sizes, each given
    // its drawing context and one filled shape, put into a blank page and laid out, from plain script.
    const floor = [];
    for (let visit = 0; visit < 5; visit++) {
      const blank = await browser.newPage({ viewport: { width, height } });
      await blank.setContent('<div id="box"></div>');
      floor.push(await blank.evaluate((shown) => {
        const started = performance.now();
        const box = document.getElementById('box');
        box.innerHTML = shown.map(([, , css]) => `<canvas style="width:${css}px;height:${css}px"></canvas>`).join('');
        box.querySelectorAll('canvas').forEach((canvas, i) => {
          [canvas.width, canvas.height] = shown[i];
          const context = canvas.getContext('2d');
          context.fillStyle = '#5b8fd6';
          context.beginPath();
          context.arc(canvas.width / 2, canvas.height / 2, canvas.width / 2, 0, 2 * Math.PI);
          context.fill();
        });
        void box.offsetHeight;
        return performance.now() - started;
      }, sizes));
      await blank.close();
    }
    console.log(`${width}x${height}:   floor, ${sizes.length} new canvases of its sizes painted once in a blank page: ${summary(floor)}`);
  }
} finally {
  await browser.close();
  server.stop();
}
