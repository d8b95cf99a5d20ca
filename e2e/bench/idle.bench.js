// Idle benchmark (run by ./bench, never by ./test): the share of one core that all of Chromium's
// processes (browser, renderer, GPU, utility, zygote) use over 20 s while the page is left alone, at
// the main menu, whose title tiles keep bobbing (target: <= 10%), and in a puzzle with nothing moving
// (target: <= 3%); both again with the season effect Off, and the puzzle with the music Off too,
// where nothing sounds; then the menu with reduced motion, which stills the tiles and the effect, so
// that the bobbing's own cost shows; the floors of each, in blank pages; and the season effect's
// designs (how often the overlay is drawn) in a still puzzle at device scales 1 and 2. Read from /proc/<pid>/stat (user and system time) before and after.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { launchBrowser, newContext, openPage, startServer, withMetaRecord } from '../harness.js';

const sampleMilliseconds = 20000;
const settleMilliseconds = 3000;
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());
const boardView = { viewport: { width: 1100, height: 800 }, deviceScaleFactor: 2 };

function processTable() {
  const table = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      // After the name in parentheses: state, parent, …; user and system time are fields 14 and 15.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const argv = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0');
      table.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), argv });
    } catch {
      // The process ended while the table was read.
    }
  }
  return table;
}

// Chromium's process kind from its command line: its --type (a utility by its service), else the
// browser. Chromium rewrites its children's command lines into one string, so the words are searched.
function kindOf(argv) {
  const commandLine = argv.join(' ');
  const type = /--type=(\S+)/.exec(commandLine)?.[1];
  if (!type) return 'browser';
  const service = /--utility-sub-type=(\S+)/.exec(commandLine)?.[1].split('.').at(-1);
  return service ? `${type} (${service})` : type;
}

// Every process of the browser this benchmark launched: children of this process running chromium,
// and everything under them.
function browserProcesses() {
  const table = processTable();
  const ours = new Set([...table].filter(([, entry]) => entry.parent === process.pid && /chrom/.test(entry.argv[0])).map(([pid]) => pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, entry] of table)
      if (!ours.has(pid) && ours.has(entry.parent)) {
        ours.add(pid);
        grew = true;
      }
  }
  return new Map([...ours].map((pid) => [pid, { kind: kindOf(table.get(pid).argv), ticks: table.get(pid).ticks }]));
}

async function idleShare(page) {
  await page.waitForTimeout(settleMilliseconds);
  const before = browserProcesses();
  const started = performance.now();
  await page.waitForTimeout(sampleMilliseconds);
  const after = browserProcesses();
  const seconds = (performance.now() - started) / 1000;
  const byKind = new Map();
  let total = 0;
  for (const [pid, { kind, ticks }] of after) {
    // A process started in between used all of its time in between.
    const share = (100 * (ticks - (before.get(pid)?.ticks || 0))) / ticksPerSecond / seconds;
    byKind.set(kind, (byKind.get(kind) || 0) + share);
    total += share;
  }
  const parts = [...byKind].sort().map(([kind, share]) => `${kind} ${share.toFixed(1)}%`).join(', ');
  return { total, text: `${total.toFixed(1)}% of one core (${parts})` };
}

// The floors, blank pages of the same size (floors/idle-*.html, which the host's idle benchmark
// loads too): their titles say what each does.
const floorPages = ['idle-loop', 'idle-bobbing', 'idle-effect', 'idle-sprites'];

async function floorShare(name, view = boardView) {
  const context = await browser.newContext(view);
  const page = await context.newPage();
  await page.setContent(fs.readFileSync(new URL(`./floors/${name}.html`, import.meta.url), 'utf8'));
  const share = await idleShare(page);
  share.title = (await page.title()).replace(/^idle floor: /, '');
  await context.close();
  return share;
}

const musicOff = `localStorage.setItem('lexorb.save.v1', ${JSON.stringify(JSON.stringify({ v: 1, settings: { music: false } }))});`;

const server = await startServer(8096);
const browser = await launchBrowser();
try {
  const context = await newContext(browser, boardView, null);
  const page = await openPage(browser, server.origin, { context });
  const menu = await idleShare(page);
  if (!await page.evaluate(() => Boolean(lexorb.start(250, '')) && lexorb.run !== null)) throw new Error('level 251 did not start');
  const puzzle = await idleShare(page);
  await context.close();

  // In season the effect drifts over the menu and the board; with the player's effect choice Off
  // the figures show the game alone.
  const offContext = await newContext(browser, boardView, null);
  const offPage = await openPage(browser, server.origin, { context: offContext,
    init: withMetaRecord({ v: 1, fx: 'off' }) });
  const menuOff = await idleShare(offPage);
  if (!await offPage.evaluate(() => Boolean(lexorb.start(250, '')) && lexorb.run !== null)) throw new Error('level 251 did not start');
  const puzzleOff = await idleShare(offPage);
  await offContext.close();

  // With the music off too nothing sounds: the audio output rests, and a still puzzle should cost
  // what an empty frame loop costs.
  const silentContext = await newContext(browser, boardView, null);
  const silentPage = await openPage(browser, server.origin, { context: silentContext,
    init: withMetaRecord({ v: 1, fx: 'off' }) + musicOff });
  if (!await silentPage.evaluate(() => Boolean(lexorb.start(250, '')) && lexorb.run !== null)) throw new Error('level 251 did not start');
  const puzzleSilent = await idleShare(silentPage);
  await silentContext.close();

  // The effect's designs in a still puzzle at both densities: the overlay drawn on every display
  // frame, every 50 ms (the game's) and every 100 ms, beside the effect Off.
  const designs = [];
  for (const deviceScaleFactor of [1, 2]) {
    const view = { ...boardView, deviceScaleFactor };
    const designContext = await newContext(browser, view, null);
    const designPage = await openPage(browser, server.origin, { context: designContext });
    if (!await designPage.evaluate(() => Boolean(lexorb.start(250, '')) && lexorb.run !== null)) throw new Error('level 251 did not start');
    const figures = [];
    for (const every of [0, 50, 100]) {
      await designPage.evaluate((ms) => lexorbMeta.effect.drawEvery(ms), every);
      figures.push({ every, share: await idleShare(designPage) });
    }
    await designPage.evaluate((ms) => lexorbMeta.effect.drawEvery(ms), 50);
    await designPage.evaluate(() => lexorbMeta.effect.set('none'));
    const off = await idleShare(designPage);
    await designContext.close();
    designs.push({ deviceScaleFactor, figures, off, loop: await floorShare('idle-loop', view) });
  }

  const stillContext = await newContext(browser, { ...boardView, reducedMotion: 'reduce' }, null);
  const stillPage = await openPage(browser, server.origin, { context: stillContext });
  if (!await stillPage.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches)) throw new Error('the page does not see reduced motion');
  const still = await idleShare(stillPage);
  await stillContext.close();
  const floors = [];
  for (const name of floorPages) floors.push(await floorShare(name));

  console.log(`idle processor use of all of Chromium's processes over ${sampleMilliseconds / 1000} s (after ${settleMilliseconds / 1000} s to settle), 1100 × 800 at device scale 2, share of one core:`);
  console.log(`  at the menu: ${menu.text}  (target: <= 10%)`);
  console.log(`  in a puzzle, nothing moving: ${puzzle.text}  (target: <= 3%)`);
  console.log(`  the same with the season effect Off: at the menu ${menuOff.text}`);
  console.log(`    in a puzzle, nothing moving: ${puzzleOff.text}`);
  console.log(`    in a puzzle, nothing moving, the music Off too: ${puzzleSilent.text}  `
    + `(${(puzzleSilent.total / floors[0].total).toFixed(2)}× the empty frame loop's floor below; target: <= 1.2×)`);
  console.log(`  with the season effect on: at the menu ${(menu.total / menuOff.total).toFixed(2)}× the effect Off, `
    + `in a puzzle ${(puzzle.total / puzzleOff.total).toFixed(2)}× (target: <= 2.0×)`);
  console.log(`  at the menu with reduced motion (title tiles still, no effect): ${still.text}`);
  console.log(`  the menu's bobbing title tiles: ${(menuOff.total - puzzleOff.total).toFixed(1)}% (menu minus puzzle, effect Off), `
    + `${(menuOff.total - still.total).toFixed(1)}% (menu with the effect Off minus menu with reduced motion)`);
  for (const floor of floors) console.log(`  floor, a blank page with ${floor.title}: ${floor.text}`);
  console.log('the season effect\'s designs in a still puzzle (level 251, music on), 1100 × 800:');
  for (const { deviceScaleFactor, figures, off, loop } of designs) {
    console.log(`  device scale ${deviceScaleFactor}: effect Off ${off.text}; floor, the empty frame loop: ${loop.text}`);
    for (const { every, share } of figures)
      console.log(`    overlay drawn ${every ? `every ${every} ms` : 'on every frame'}${every === 50 ? ' (the game\'s)' : ''}: `
        + `${share.total.toFixed(1)}%, ${(share.total / off.total).toFixed(2)}× the effect Off (target: <= 2.0×)`);
  }
} finally {
  await browser.close();
  server.stop();
}
