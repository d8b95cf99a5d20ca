// Screen benchmarks (run by ./bench, never by ./test): the time from navigation to the menu, the cost
// of each screen change in the page (the game's work and the markup it writes, then the browser's
// style and layout), and the board's frames while screens change.
import { launchBrowser, openPage, startServer } from '../harness.js';
import { ms, quantile, summary } from './figures.js';


// Notes when the menu's markup arrives, from before the page's own scripts run.
const watchMenu = () => {
  new MutationObserver((changes, observer) => {
    if (document.querySelector('#screen [data-action="play"]')) {
      globalThis.lexorbMenuAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
};

const server = await startServer(8094);
const browser = await launchBrowser();
try {
  // Navigation to the menu: built (its markup in the page), and taking input (the splash lets go).
  const built = [];
  const interactive = [];
  for (let i = 0; i < 10; i++) {
    const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
    const tab = await context.newPage();
    await tab.addInitScript(watchMenu);
    await tab.goto(`${server.origin}/`);
    await tab.waitForFunction(() => globalThis.lexorbMenuAt !== undefined);
    built.push(await tab.evaluate(() => globalThis.lexorbMenuAt));
    await tab.waitForFunction(() => { const splash = document.getElementById('splash'); return !splash || splash.classList.contains('fading'); });
    interactive.push(await tab.evaluate(() => performance.now()));
    await context.close();
  }
  console.log(`navigation to the menu built: ${summary(built)} over ${built.length} loads`);
  console.log(`navigation to the menu taking input (the splash fades at 1.3 s by design): ${summary(interactive)}`);

  // Each screen change, clicked in the page: the press (the game builds and writes the screen), then
  // the style and layout the browser owes for it.
  const page = await openPage(browser, server.origin, { now: null });
  const press = (selector) => page.evaluate((chosen) => {
    const element = document.querySelector(chosen);
    if (!element) throw new Error(`nothing matches ${chosen}`);
    const started = performance.now();
    element.click();
    const pressed = performance.now();
    void document.getElementById('screen').offsetHeight;
    void document.getElementById('hud').offsetHeight;
    return [pressed - started, performance.now() - pressed];
  }, selector);
  const steps = [
    ['chapters', '[data-action="chapters"]'],
    ['chapter', '[data-action="chapter"][data-arg="0"]'],
    ['back to chapters', '[data-action="chapters"]'],
    ['menu (through the controller)', '[data-action="menu"]'],
    ['how to play', '[data-action="how"]'],
    ['menu (through the controller)', '[data-action="menu"]'],
    ['settings', '[data-action="settings"]'],
    ['toggle (redraws the settings)', '[data-action="toggle"][data-arg="music"]'],
    ['toggle (redraws the settings)', '[data-action="toggle"][data-arg="music"]'],
    ['menu (through the controller)', '[data-action="menu"]'],
    ['play (close, start the level, HUD)', '[data-action="play"]'],
    ['pause', '[data-action="pause"]'],
    ['keep playing', '[data-action="close"]'],
    ['pause', '[data-action="pause"]'],
    ['menu (through the controller)', '[data-action="menu"]'],
  ];
  const costs = new Map();
  await page.evaluate(() => { globalThis.lexorbFrameTimings = []; });
  for (let round = 0; round < 30; round++) {
    for (const [name, selector] of steps) {
      const [pressMs, layoutMs] = await press(selector);
      if (!costs.has(name)) costs.set(name, { press: [], layout: [] });
      costs.get(name).press.push(pressMs);
      costs.get(name).layout.push(layoutMs);
      await page.waitForTimeout(16);   // a frame between changes, as a player's clicks would leave
    }
  }
  const frames = await page.evaluate(() => globalThis.lexorbFrameTimings.splice(0));
  for (const [name, { press: pressCosts, layout }] of costs) {
    console.log(`screen change ${name}: press ${summary(pressCosts)}; style and layout ${ms(quantile(layout, 0.5))} median`);
  }
  console.log(`board frames while screens change (${frames.length} frames): ${summary(frames)}  (the longest is the figure to watch)`);
  await page.browserContext.close();
} finally {
  await browser.close();
  server.stop();
}
