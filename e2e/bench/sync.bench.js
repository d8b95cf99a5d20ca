// Sync benchmark (run by ./bench, never by ./test): the time from a sync answer's arrival in the page
// to the page rebuilt with it, for a full account (every catalogue item, 40 season keys), with the
// Shop open. The game server is played by the browser's request routing, so only the page's work is
// timed: from the moment the answer's body is in the page's hands, through the merge, the record
// written, the looks reapplied and the open panel page rebuilt, then the style and layout the browser
// owes for it. Target: at most 16 ms.
import { launchBrowser, openPage, startServer } from '../harness.js';
import { summary as summaryOf } from './figures.js';
const summary = (values) => summaryOf(values, 2);


// Before the page's scripts: notes when a sync answer's body reaches the page, and when the panel's
// markup next changes after it, in place or whole (a mutation observer runs once the answer's handling
// has returned).
const watchSync = () => {
  const realFetch = window.fetch;
  window.fetch = function (input, init) {
    const answer = realFetch.call(this, input, init);
    if (!String(input).includes('/api/sync')) return answer;
    return answer.then((response) => {
      const readText = response.text.bind(response);
      response.text = () => readText().then((body) => {
        globalThis.syncTiming = { arrived: performance.now() };
        return body;
      });
      return response;
    });
  };
  addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      const timing = globalThis.syncTiming;
      if (!timing || timing.rebuilt !== undefined) return;
      timing.rebuilt = performance.now();
      void document.getElementById('meta-box').offsetHeight;
      timing.laidOut = performance.now();
    }).observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
  });
};

const player = 'tk_7m2k9q4xrt0vbn8c5wya';
const server = await startServer(0);
const browser = await launchBrowser();
try {
  for (const [tab, label] of [['looks', 'Looks'], ['season', 'Seasons'], ['key', 'My key']]) {
    const page = await openPage(browser, server.origin, { now: null,
      query: '?debug&season=winter',
      init: () => {
        if (!localStorage.getItem('tarnel.player')) {
          localStorage.setItem('tarnel.player', 'tk_7m2k9q4xrt0vbn8c5wya');
          localStorage.setItem('tarnel.keyon', '1');
          localStorage.setItem('tarnel.vm.lexorb', JSON.stringify({ v: 1, gems: 500, pend: 0, synced: true, seq: 1 }));
        }
      },
    });
    await page.addInitScript(watchSync);
    const catalogue = await page.evaluate(() => lexorbMeta.debug().catalogue.map((item) => item.id));
    const seasons = {};
    for (let year = 0; year < 10; year++)
      for (const name of ['winter', 'spring', 'summer', 'autumn'])
        seasons[`${name}-${2020 + year}`] = { pts: 40 + year, free: [0, 1, 2], prem: [0] };
    let gems = 5000;
    await page.route('**/api/sync', (route) => route.fulfill({
      status: 200, contentType: 'application/json',
      body: JSON.stringify({ gems: gems++, inv: catalogue, seasons, daily: { last: '2026-12-01', step: 3, total: 10 } }),
    }));
    // Reloaded, so the timing script runs in the page; the start's own exchange comes 1.2 s in.
    await page.reload();
    await page.waitForFunction(() => globalThis.lexorbMeta && lexorbMeta.debug().store.synced && lexorbMeta.debug().store.inv.length > 80);
    await page.waitForFunction(() => !lexorbMeta.debug().sync.syncing);
    await page.click('#meta-bar-shop');
    await page.click(`[data-action="tab"][data-arg="${tab}"]`);

    const rebuilt = [];
    const laidOut = [];
    for (let round = 0; round < 30; round++) {
      // A change makes the record dirty, and hiding the page sends it; the answer comes at once.
      await page.evaluate(() => { globalThis.syncTiming = undefined; lexorbMeta.points(1); window.dispatchEvent(new Event('pagehide')); });
      await page.waitForFunction(() => globalThis.syncTiming?.laidOut !== undefined && !lexorbMeta.debug().sync.syncing);
      const timing = await page.evaluate(() => globalThis.syncTiming);
      rebuilt.push(timing.rebuilt - timing.arrived);
      laidOut.push(timing.laidOut - timing.arrived);
    }
    // Beside it, the same page built again by a press on its tab, with no exchange.
    const pressed = [];
    for (let round = 0; round < 30; round++) {
      pressed.push(await page.evaluate((selector) => {
        const started = performance.now();
        document.querySelector(selector).click();
        void document.getElementById('meta-box').offsetHeight;
        return performance.now() - started;
      }, `[data-action="tab"][data-arg="${tab}"]`));
    }
    console.log(`sync answer to the rebuilt page, Shop's ${label} tab open, ${catalogue.length} items and 40 seasons: ${summary(rebuilt)} (target <= 16 ms)`);
    console.log(`  the same with the browser's style and layout: ${summary(laidOut)}`);
    console.log(`  beside it, the tab built again by a press, with its style and layout: ${summary(pressed)}`);
    await page.browserContext.close();
  }
} finally {
  await browser.close();
  server.stop();
}
