// Shared set-up of the browser tests: the page served by our own server from the built folder, and
// Debian's chromium driven by playwright-core. Every page records console errors and policy
// violations so that each test can assert there were none.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const pageDir = process.env.LEXORB_PAGE_DIR || path.join(root, 'build/wasm/page');
const serverBinary = process.env.LEXORB_SERVE || path.join(root, 'build/native/tools/devserver/lexorb-serve');

// LEXORB_E2E_PORT_OFFSET moves every test server's port, so that two checkouts on one machine can run
// their browser tests at the same time.
const portOffset = Number(process.env.LEXORB_E2E_PORT_OFFSET || 0);

// A port nobody listens on at the moment of asking.
export async function freePort() {
  const probe = net.createServer();
  probe.listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const { port } = probe.address();
  probe.close();
  await once(probe, 'close');
  return port;
}

// Serves `folder` (the built page unless told otherwise). Port 0 takes any free port.
export async function startServer(requestedPort, folder = pageDir) {
  const port = requestedPort === 0 ? await freePort() : requestedPort + portOffset;
  const server = spawn(serverBinary, [folder, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  await once(server.stdout, 'data');
  return { origin: `http://127.0.0.1:${port}`, stop: () => server.kill() };
}

// One server and one browser for a test file: started before its first test, closed after its last.
export function sharedBrowser(port) {
  const shared = {};
  before(async () => {
    shared.server = await startServer(port);
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.stop();
  });
  return shared;
}

// The end of every browser test: the page saw no error and no policy violation.
export async function finished(page) {
  assert.deepEqual(page.problems, []);
  await page.browserContext.close();
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.LEXORB_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Every page runs on a clock that starts at a fixed instant and then runs on at the normal pace, so
// that timers, frames and the splash's fade behave as always while no test depends on the day it is
// run. A test about a particular day names that day itself (`now`). LEXORB_E2E_NOW moves the default:
// ./test runs the tests the calendar matters most to once more on a few telling days.
export const defaultNow = process.env.LEXORB_E2E_NOW || '2026-11-18T10:00:00Z';
const contextFromHere = Symbol('context from the harness');

// A fresh browser context (own storage) whose clock starts at `now`. Every context a page is opened in
// comes from here. The benches pass null: they measure the browser's own frame pacing, which a fake
// clock would replace with timers.
export async function newContext(browser, options = {}, now = defaultNow) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 }, deviceScaleFactor: 1, ...options });
  if (now !== null) await context.clock.install({ time: new Date(now) });
  context[contextFromHere] = true;
  return context;
}

// A fresh page (own storage) at the given size, watching for errors and policy violations.
export async function openPage(browser, origin, { width = 1100, height = 800, query = '?debug', context, init, now } = {}) {
  if (context && now !== undefined) throw new Error('a context brings its own clock: give newContext the instant');
  if (context && !context[contextFromHere]) throw new Error('open the context with the harness\'s newContext, so that its clock is fixed');
  const browserContext = context || await newContext(browser, { viewport: { width, height } }, now);
  const page = await browserContext.newPage();
  page.problems = [];
  page.on('console', (message) => { if (message.type() === 'error') page.problems.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  if (init) await page.addInitScript(init);
  await page.goto(`${origin}/${query}`);
  if (query.includes('debug')) await page.waitForFunction(() => globalThis.lexorb && globalThis.lexorb.ui.screen === 'menu');
  page.browserContext = browserContext;
  return page;
}

// An init script for openPage that stores `record` as the meta record before the page starts.
export function withMetaRecord(record) {
  return `localStorage.setItem('tarnel.vm.lexorb', ${JSON.stringify(JSON.stringify(record))});`;
}

// Starts a level as the debug hooks allow, without going through the screens, and waits for its run.
export async function startLevel(page, level) {
  assert.ok(await page.evaluate((index) => lexorb.start(index, ''), level), `level ${level + 1} starts`);
}

// Clicks the element of a screen or the HUD that carries the action (and argument).
export async function clickAction(page, action, argument, options = {}) {
  const selector = argument === undefined ? `[data-action="${action}"]` : `[data-action="${action}"][data-arg="${argument}"]`;
  await page.click(selector, options);
}

// Drags the mouse through the screen points of a swipe, as a player would.
export async function dragThrough(page, points) {
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  for (const point of points.slice(1)) await page.mouse.move(point.x, point.y, { steps: 6 });
  await page.mouse.up();
}

// The word meanings as the page fetches them: a hashed name under assets/.
export const meaningsFile = /\/assets\/meanings-[A-Za-z0-9_-]{8}\.txt$/;

// The centre of a tile of `word` that no other word crosses, in the page's pixels.
export async function tileOf(page, word) {
  return page.evaluate((wanted) => {
    const { slots } = lexorb.run;
    const view = lexorb.view;
    const slot = slots.find((each) => each.word === wanted);
    const own = slot.cells.find((key) => slots.filter((other) => other.cells.includes(key)).length === 1);
    const [column, row] = own.split(',').map(Number);
    return { x: view.gx + (column + 0.5) * view.cell, y: view.gy + (row + 0.5) * view.cell };
  }, word);
}

export async function swipeWord(page, word) {
  const points = await page.evaluate((w) => lexorb.pathFor(w), word);
  if (!points) throw new Error(`the wheel cannot spell ${word}`);
  await dragThrough(page, points);
}

// The colour of one device pixel of the board canvas, as [r, g, b].
export async function pixelAt(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('board');
    const data = canvas.getContext('2d').getImageData(Math.round(px), Math.round(py), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, [x, y]);
}

export function hexToRgb(hex) {
  return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
}

export function near(actual, expected, tolerance = 24) {
  return actual.every((channel, i) => Math.abs(channel - expected[i]) <= tolerance);
}
