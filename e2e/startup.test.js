// What the page asks of the game server when it starts, in a player's browser (not driven by
// automation) at the game server's own host over https. The daily hello: n 1 on the first start,
// nothing on another start the same UTC day, n 0 on the next UTC day, whatever the local calendar
// says; automation, "debug" in the address and copies of the page on other hosts stay silent (a copy
// on another https host still gets its offline worker). The seasons document: a newer one from the
// server is stored and in use at the next start.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { configuredServerHost, launchMappedBrowser, makeCertificates, startGameServer } from './gameserver.js';

const serverHost = configuredServerHost();
const mirrorHost = 'lexorb-mirror.test';

// Newer than the document built into the game, with a winter of its own.
const servedSeasons = {
  v: 1,
  updated: '2026-12-12',
  seasons: [{
    id: 'winter', name: 'Deep Winter', kind: 'base', from: '12-01', to: '02-28', motif: 'snowflake', particles: 'snow',
    tagline: 'The lakes have frozen over',
    palette: { base: '#4a7fc6', deep: '#13244c', light: '#e0efff', accent: '#8fd0ff', glow: '#ffffff' },
  }],
};

// A context far east of UTC, its clock fixed, that records every hello its pages send.
async function helloContext(browser, at) {
  const context = await browser.newContext({ viewport: { width: 800, height: 700 }, timezoneId: 'Asia/Tokyo' });
  await context.clock.setFixedTime(new Date(at));
  const hellos = [];
  context.on('request', (request) => {
    if (request.method() === 'POST' && new URL(request.url()).pathname === '/api/hello')
      hellos.push({ body: request.postData(), type: request.headers()['content-type'], answered: request.response() });
  });
  return { context, hellos };
}

// Opens the page and waits until its start-up has run (the hello goes out at its end), then a moment
// for a request the page may still be making.
async function start(page, address) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(address);
  await page.waitForSelector('[data-action="daily"]');
  await page.waitForTimeout(400);
  assert.deepEqual(problems, []);
}

describe('the daily hello', () => {
  const state = {};
  before(async () => {
    const { folder, spki } = makeCertificates([serverHost, mirrorHost]);
    state.folder = folder;
    const seasonsFile = path.join(folder, 'seasons.json');
    fs.writeFileSync(seasonsFile, JSON.stringify(servedSeasons));
    Object.assign(state, await startGameServer(folder, ['--seasons', seasonsFile]));
    state.player = await launchMappedBrowser([serverHost, mirrorHost], spki, { automated: false });
    state.automated = await launchMappedBrowser([serverHost, mirrorHost], spki);
  });
  after(async () => {
    await state.player?.close();
    await state.automated?.close();
    state.server?.kill('SIGKILL');
    fs.rmSync(state.folder, { recursive: true, force: true });
  });

  it('is sent once per UTC day: first ever, then nothing, then returning', async () => {
    const address = `https://${serverHost}:${state.port}/lexorb/`;
    // 08:30 on the 11th in Tokyo, still the 10th in UTC.
    const { context, hellos } = await helloContext(state.player, '2026-03-10T23:30:00Z');
    const page = await context.newPage();
    await start(page, address);
    assert.equal(await page.evaluate(() => navigator.webdriver), false);
    assert.equal(hellos.length, 1);
    assert.deepEqual(JSON.parse(hellos[0].body), { g: 'lexorb', p: 'web', n: 1 });
    assert.equal(hellos[0].type, 'application/json', 'the server takes JSON alone');
    assert.ok((await hellos[0].answered)?.ok(), 'the server took the hello');
    assert.equal(await page.evaluate(() => localStorage.getItem('tarnel.hello.lexorb')), '2026-03-10');

    await context.clock.setFixedTime(new Date('2026-03-10T23:59:00Z'));
    await start(page, address);
    assert.equal(hellos.length, 1, 'no second hello the same UTC day');

    await context.clock.setFixedTime(new Date('2026-03-11T00:01:00Z'));
    await start(page, address);
    assert.equal(hellos.length, 2);
    assert.deepEqual(JSON.parse(hellos[1].body), { g: 'lexorb', p: 'web', n: 0 });
    assert.equal(await page.evaluate(() => localStorage.getItem('tarnel.hello.lexorb')), '2026-03-11');
    await context.close();
  });

  it('stays silent under automation, in debug mode and on other hosts', async () => {
    const cases = [
      { name: 'automation', browser: state.automated, address: `https://${serverHost}:${state.port}/lexorb/` },
      { name: 'debug', browser: state.player, address: `https://${serverHost}:${state.port}/lexorb/?debug` },
      { name: 'a copy on another host', browser: state.player, address: `https://${mirrorHost}:${state.port}/lexorb/` },
    ];
    for (const c of cases) {
      const { context, hellos } = await helloContext(c.browser, '2026-03-10T12:00:00Z');
      const page = await context.newPage();
      await start(page, c.address);
      assert.deepEqual(hellos, [], c.name);
      assert.equal(await page.evaluate(() => localStorage.getItem('tarnel.hello.lexorb')), null, c.name);
      if (c.name === 'a copy on another host') {
        // Over https away from the game server, the offline worker is still the page's own.
        const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope);
        assert.equal(scope, `https://${mirrorHost}:${state.port}/lexorb/`);
      }
      await context.close();
    }
  });

  it('stores a newer seasons document from the server and uses it at the next start', async () => {
    const { context } = await helloContext(state.player, '2026-12-14T10:00:00Z');
    const page = await context.newPage();
    await start(page, `https://${serverHost}:${state.port}/lexorb/`);
    await page.waitForFunction(() => localStorage.getItem('tarnel.seasons') !== null, null, { timeout: 5000 });
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('tarnel.seasons'))), servedSeasons);

    // In debug mode nothing is fetched: the season comes from the stored document alone.
    await page.goto(`https://${serverHost}:${state.port}/lexorb/?debug`);
    await page.waitForFunction(() => globalThis.lexorbMeta);
    const meta = await page.evaluate(() => {
      const debug = lexorbMeta.debug();
      return { season: debug.season.name, days: debug.season.daysLeft, updated: debug.seasons.updated, platform: debug.platform,
        catalogue: debug.catalogue.length, dayKey: debug.dayKeyOf(Date.now()) };
    });
    assert.deepEqual(meta, { season: 'Deep Winter', days: 77, updated: '2026-12-12', platform: 'web', catalogue: meta.catalogue,
      dayKey: '2026-12-14' });
    await context.close();
  });
});
