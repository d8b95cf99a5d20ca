// Idle benchmark (run by ./bench, never by ./test): the share of one core that all of Chromium's
// processes (browser, renderer, GPU, utility, zygote) use over 20 s while the page is left alone, at
// the main menu, whose title tiles keep bobbing (target: <= 10%), and in a puzzle with nothing moving
// (target: <= 3%); both again with the season effect Off; then the menu with reduced motion, which
// stills the tiles and the effect, so that the bobbing's own cost shows; and the floors of each, in
// blank pages. Read from /proc/<pid>/stat (user and system time) before and after.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { launchBrowser, openPage, startServer } from '../harness.js';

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

// The floors, in blank pages of the same size: a full-window canvas under an animation-frame loop
// that draws nothing (what a still puzzle leaves running), and four tiles bobbing as the menu's do
// over a still full-window canvas.
const loopFloor = `<canvas id="floor" style="position:fixed;inset:0;width:100%;height:100%"></canvas>
<script>
const canvas = document.getElementById('floor');
canvas.width = innerWidth * devicePixelRatio;
canvas.height = innerHeight * devicePixelRatio;
canvas.getContext('2d').fillRect(0, 0, canvas.width, canvas.height);
const loop = () => requestAnimationFrame(loop);
loop();
</script>`;
const bobbingFloor = `<style>
canvas { position: fixed; inset: 0; width: 100%; height: 100%; }
.tiles { position: fixed; top: 120px; left: 400px; display: flex; gap: 10px; }
.tile { width: 52px; height: 52px; border-radius: 12px; background: #fff;
  box-shadow: 0 5px 0 #b8c8e0, 0 10px 18px #0000004d; animation: bob 2.4s ease-in-out infinite; }
.tile:nth-child(2) { animation-delay: 0.15s; }
.tile:nth-child(3) { animation-delay: 0.3s; }
.tile:nth-child(4) { animation-delay: 0.45s; }
@keyframes bob { 0%, 100% { transform: translateY(0); } 50% { transform: translateY(-6px); } }
</style>
<canvas id="floor"></canvas><div class="tiles"><div class="tile"></div><div class="tile"></div><div class="tile"></div><div class="tile"></div></div>
<script>
const canvas = document.getElementById('floor');
canvas.width = innerWidth * devicePixelRatio;
canvas.height = innerHeight * devicePixelRatio;
canvas.getContext('2d').fillRect(0, 0, canvas.width, canvas.height);
</script>`;

const effectFloor = `<canvas id="under" style="position:fixed;inset:0;width:100%;height:100%"></canvas>
<canvas id="floor" style="position:fixed;inset:0;width:100%;height:100%"></canvas>
<script>
// A still opaque full-window canvas at the display's density, as the board is, and over it 46 turned,
// scaled copies of a 48 x 48 sprite drifting down a transparent full-window canvas, cleared each frame.
const under = document.getElementById('under');
under.width = innerWidth * devicePixelRatio;
under.height = innerHeight * devicePixelRatio;
const underContext = under.getContext('2d', { alpha: false });
underContext.fillStyle = '#2a5f9e';
underContext.fillRect(0, 0, under.width, under.height);
const canvas = document.getElementById('floor');
canvas.width = innerWidth;
canvas.height = innerHeight;
const context = canvas.getContext('2d');
const sprite = new OffscreenCanvas(48, 48);
const spriteContext = sprite.getContext('2d');
spriteContext.fillStyle = '#ffffff';
spriteContext.beginPath();
spriteContext.arc(24, 24, 10, 0, 2 * Math.PI);
spriteContext.fill();
const flakes = Array.from({ length: 46 }, (_, i) => ({ x: (i * 97) % innerWidth, y: (i * 61) % innerHeight, a: i }));
const loop = (now) => {
  context.clearRect(0, 0, canvas.width, canvas.height);
  context.globalAlpha = 0.8;
  for (const flake of flakes) {
    flake.y = (flake.y + 0.5) % innerHeight;
    context.setTransform(0.7, 0, 0, 0.7, flake.x, flake.y);
    context.rotate(flake.a + now / 2000);
    context.drawImage(sprite, -24, -24);
  }
  context.setTransform(1, 0, 0, 1, 0, 0);
  requestAnimationFrame(loop);
};
requestAnimationFrame(loop);
</script>`;

async function floorShare(html) {
  const context = await browser.newContext(boardView);
  const page = await context.newPage();
  await page.setContent(html);
  const share = await idleShare(page);
  await context.close();
  return share;
}

const server = await startServer(8096);
const browser = await launchBrowser();
try {
  const context = await browser.newContext(boardView);
  const page = await openPage(browser, server.origin, { context });
  const menu = await idleShare(page);
  if (!await page.evaluate(() => Boolean(lexorb.start(250, '')) && lexorb.run !== null)) throw new Error('level 251 did not start');
  const puzzle = await idleShare(page);
  await context.close();

  // In season the effect drifts over the menu and the board; with the player's effect choice Off
  // the figures show the game alone.
  const offContext = await browser.newContext(boardView);
  const offPage = await openPage(browser, server.origin, { context: offContext,
    init: "localStorage.setItem('tarnel.vm.lexorb', JSON.stringify({ v: 1, fx: 'off' }));" });
  const menuOff = await idleShare(offPage);
  if (!await offPage.evaluate(() => Boolean(lexorb.start(250, '')) && lexorb.run !== null)) throw new Error('level 251 did not start');
  const puzzleOff = await idleShare(offPage);
  await offContext.close();

  const stillContext = await browser.newContext({ ...boardView, reducedMotion: 'reduce' });
  const stillPage = await openPage(browser, server.origin, { context: stillContext });
  if (!await stillPage.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches)) throw new Error('the page does not see reduced motion');
  const still = await idleShare(stillPage);
  await stillContext.close();
  const loopFloorShare = await floorShare(loopFloor);
  const bobbingFloorShare = await floorShare(bobbingFloor);
  const effectFloorShare = await floorShare(effectFloor);

  console.log(`idle processor use of all of Chromium's processes over ${sampleMilliseconds / 1000} s (after ${settleMilliseconds / 1000} s to settle), 1100 × 800 at device scale 2, share of one core:`);
  console.log(`  at the menu: ${menu.text}  (target: <= 10%)`);
  console.log(`  in a puzzle, nothing moving: ${puzzle.text}  (target: <= 3%)`);
  console.log(`  the same with the season effect Off: at the menu ${menuOff.text}`);
  console.log(`    in a puzzle, nothing moving: ${puzzleOff.text}`);
  console.log(`  at the menu with reduced motion (title tiles still, no effect): ${still.text}`);
  console.log(`  the menu's bobbing title tiles: ${(menuOff.total - puzzleOff.total).toFixed(1)}% (menu minus puzzle, effect Off), `
    + `${(menuOff.total - still.total).toFixed(1)}% (menu with the effect Off minus menu with reduced motion)`);
  console.log(`  floor, a blank page with a full-window canvas under an animation-frame loop that draws nothing: ${loopFloorShare.text}`);
  console.log(`  floor, a blank page with four tiles bobbing as the menu's do over a still full-window canvas: ${bobbingFloorShare.text}`);
  console.log(`  floor, a blank page with 46 sprites drifting on a transparent full-window canvas, as the effect draws them, over a still opaque one: ${effectFloorShare.text}`);
} finally {
  await browser.close();
  server.stop();
}
