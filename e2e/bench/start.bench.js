// The page's first start (run by ./bench, never by ./test), each figure beside its floor from the same
// server in the same run, the game and its floor taking turns in fresh contexts:
// - on a slow phone's profile (4× CPU slowdown; 1.6 Mbps down, 750 kbps up, 150 ms latency): the
//   first board frame against the minimal wasm page, when the menu takes clicks, and the bytes on the
//   wire against the Brotli payload of the files fetched;
// - unthrottled: the splash's first paint against a blank page with the same fonts.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, pageDir, startServer } from '../harness.js';
import { makeFloorSite } from './floorSite.js';
import { ms, quantile } from './figures.js';

const median = (values) => quantile(values, 0.5);
const ratio = (figure, floor) => `${(figure / floor).toFixed(2)}×`;
const rounds = Number(process.env.LEXORB_BENCH_ROUNDS || 7);
const slowPhone = {
  cpu: 4,
  network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};

// When the menu takes clicks: the splash has begun to fade (it stops taking input at once) over a
// menu with its buttons in place.
function noteMenuTakingClicks() {
  const check = () => {
    const splash = document.getElementById('splash');
    const screen = document.getElementById('screen');
    if (globalThis.benchMenuTakesClicks !== undefined || !screen || screen.classList.contains('hidden')) return;
    if ((!splash || splash.classList.contains('fading')) && screen.querySelector('[data-action="chapters"]'))
      globalThis.benchMenuTakesClicks = performance.now();
  };
  new MutationObserver(check).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });
}

// Brotli at the strongest settings, as pagepack makes the forms the servers send.
const brotliSize = (bytes) => zlib.brotliCompressSync(bytes, { params: {
  [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }).length;
const brotliOf = new Map();
// The file a path is answered with: a path that names no file gets the page.
const fileOf = (site, pathName) => {
  const file = path.join(site, pathName);
  return pathName !== '/' && fs.existsSync(file) ? file : path.join(site, 'index.html');
};
function brotliOfFile(file) {
  if (!brotliOf.has(file)) brotliOf.set(file, brotliSize(fs.readFileSync(file)));
  return brotliOf.get(file);
}

async function slowLoad(browser, origin, target) {
  const context = await browser.newContext({ viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
  const tab = await context.newPage();
  await tab.addInitScript(noteMenuTakingClicks);
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', slowPhone.network);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowPhone.cpu });
  const urls = new Map();
  const wire = [];
  cdp.on('Network.responseReceived', (event) => urls.set(event.requestId, event.response.url));
  cdp.on('Network.loadingFinished', (event) => wire.push({ url: urls.get(event.requestId), bytes: event.encodedDataLength }));
  await tab.goto(`${origin}${target.path}`, { waitUntil: 'commit' });
  await tab.waitForFunction((mark) => globalThis[mark] !== undefined, target.mark, { timeout: 60000, polling: 50 });
  if (target.menu) await tab.waitForFunction(() => globalThis.benchMenuTakesClicks !== undefined, null, { timeout: 60000, polling: 50 });
  const marks = await tab.evaluate(([mark]) => ({ frame: globalThis[mark], menu: globalThis.benchMenuTakesClicks }), [target.mark]);
  await context.close();
  return { ...marks, wire };
}

async function firstPaint(browser, origin, target) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  const tab = await context.newPage();
  await tab.goto(`${origin}${target.path}`);
  await tab.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0, null, { polling: 20 });
  const paint = await tab.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0].startTime);
  await context.close();
  return paint;
}

const site = makeFloorSite(pageDir);
const server = await startServer(0, site.dir);
const browser = await launchBrowser();
try {
  const game = { label: 'the game (first board frame)', path: '/', mark: 'lexorbFirstFrame', menu: true, loads: [] };
  const floor = { label: 'floor, a minimal wasm page', path: '/floors/wasm.html', mark: 'floorFirstFrame', loads: [] };
  for (let i = 0; i < rounds; i++)
    for (const target of [game, floor]) target.loads.push(await slowLoad(browser, server.origin, target));
  console.log(`slow phone (CPU ${slowPhone.cpu}× slower; ${slowPhone.network.downloadThroughput * 8 / 1e6} Mbps down, `
    + `${slowPhone.network.latency} ms latency), ${rounds} loads each, medians:`);
  for (const target of [game, floor]) {
    const frames = target.loads.map((load) => load.frame);
    console.log(`  navigation to the first frame, ${target.label}: ${ms(median(frames), 0)} (min ${ms(Math.min(...frames), 0)}, max ${ms(Math.max(...frames), 0)})`);
  }
  const gameFrame = median(game.loads.map((load) => load.frame));
  const floorFrame = median(floor.loads.map((load) => load.frame));
  console.log(`  first board frame against the minimal wasm page: ${ratio(gameFrame, floorFrame)}  (target: <= 2.0×)`);
  const menu = median(game.loads.map((load) => load.menu));
  console.log(`  the menu takes clicks at ${ms(menu, 0)} after navigation (the splash's 1.3 s included)  (target: <= 2500 ms)`);

  // The wire: every response of the game's first load (headers included), against the Brotli size of
  // the file it carried (files that compression does not shrink count as they are).
  const firstLoad = game.loads[0].wire.filter((entry) => entry.url?.startsWith(server.origin));
  let wireBytes = 0;
  let brotliBytes = 0;
  let pageWire = 0;
  let pageBrotli = 0;
  for (const { url, bytes } of firstLoad) {
    const name = new URL(url).pathname;
    const file = fileOf(site.dir, name);
    const raw = fs.statSync(file).size;
    const brotli = Math.min(raw, brotliOfFile(file));
    console.log(`  on the wire ${name}: ${bytes} bytes (file ${raw}, Brotli ${brotli})`);
    wireBytes += bytes;
    brotliBytes += brotli;
    if (name === '/' || /\.(js|wasm|css)$/.test(name)) {
      pageWire += bytes;
      pageBrotli += brotli;
    }
  }
  console.log(`  bytes on the wire, the page (html, js, wasm, css): ${pageWire} against its Brotli payload ${pageBrotli} = `
    + `${ratio(pageWire, pageBrotli)}  (target: <= 1.05×)`);
  console.log(`  bytes on the wire, the whole first load (${firstLoad.length} responses): ${wireBytes} against the Brotli size of its files `
    + `${brotliBytes} = ${ratio(wireBytes, brotliBytes)}`);

  // Unthrottled: the splash's first paint against a blank page with the same fonts.
  const splash = { label: 'the game (its splash)', path: '/', paints: [] };
  const fonts = { label: 'floor, a blank page with the same fonts', path: '/floors/fonts.html', paints: [] };
  for (let i = 0; i < 3 * rounds; i++)
    for (const target of [splash, fonts]) target.paints.push(await firstPaint(browser, server.origin, target));
  for (const target of [splash, fonts])
    console.log(`unthrottled, first contentful paint, ${target.label}: median ${ms(median(target.paints), 1)} over ${target.paints.length} loads `
      + `(min ${ms(Math.min(...target.paints), 1)}, max ${ms(Math.max(...target.paints), 1)})`);
  console.log(`unthrottled, the splash's first paint against the blank page with the same fonts: `
    + `${ratio(median(splash.paints), median(fonts.paints))}  (target: <= 1.5×)`);
} finally {
  await browser.close();
  server.stop();
  site.remove();
}
