// Season effect benchmark (run by ./bench, never by ./test): in headless Chromium at 1920 × 1080 with
// 46 snowflakes, the effect's own frame work (target: <= 0.5 ms median), timed in the page over
// batches of frames; then the board's frames in a puzzle from a performance trace, with the effect
// running (drawn every 50 ms, and on every frame as it was before) and without it (target: unchanged),
// and the animation-frame callbacks of each.
import { launchBrowser, newContext, openPage, startServer } from '../harness.js';
import { describeFrames, frameCosts, ms, quantile, traceWhile } from './frameTrace.js';

const view = { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 };
const median = (values) => quantile(values, 0.5);
const tracedMilliseconds = 3000;

// A still board and, above it, 46 sprites moving each frame: drawn on a full-window canvas, placed as
// small elements by transform, or not there at all ('none').
function overlayFloorPage(overlay) {
  return `<!doctype html><body style="margin:0;background:#123">
<canvas id="board" width="1920" height="1080" style="position:fixed;left:0;top:0"></canvas>
<div id="fx" style="position:fixed;inset:0;pointer-events:none;overflow:hidden;opacity:0.8"></div>
<script>
const overlay = '${overlay}';
const board = document.getElementById('board').getContext('2d');
board.fillStyle = '#345';
board.fillRect(0, 0, 1920, 1080);
for (let i = 0; i < 200; i++) { board.fillStyle = 'hsl(' + i + ',50%,50%)'; board.fillRect((i * 97) % 1900, (i * 53) % 1060, 60, 60); }
const sprite = document.createElement('canvas');
sprite.width = sprite.height = 48;
const drawing = sprite.getContext('2d');
drawing.strokeStyle = '#e8f4ff';
drawing.lineWidth = 2;
drawing.beginPath();
drawing.arc(24, 24, 18, 0, 2 * Math.PI);
drawing.stroke();
const particles = Array.from({ length: 46 }, (_, i) => ({ x: (i * 397) % 1920, y: (i * 211) % 1080, r: 4 + (i % 8), a: i }));
let context;
let elements;
if (overlay === 'canvas') {
  const canvas = document.createElement('canvas');
  canvas.width = 1920;
  canvas.height = 1080;
  canvas.style.cssText = 'position:absolute;left:0;top:0';
  document.getElementById('fx').appendChild(canvas);
  context = canvas.getContext('2d');
}
if (overlay === 'elements') {
  elements = particles.map(() => {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 48;
    canvas.getContext('2d').drawImage(sprite, 0, 0);
    canvas.style.cssText = 'position:absolute;left:0;top:0;will-change:transform';
    document.getElementById('fx').appendChild(canvas);
    return canvas;
  });
}
function frame() {
  for (const p of particles) { p.a += 0.01; p.y = (p.y + 0.8) % 1100; p.x += Math.sin(p.a); }
  if (context) {
    context.clearRect(0, 0, 1920, 1080);
    for (const p of particles) {
      const scale = (2 * p.r) / 48, cos = Math.cos(p.a) * scale, sin = Math.sin(p.a) * scale;
      context.setTransform(cos, sin, -sin, cos, p.x, p.y);
      context.drawImage(sprite, -24, -24);
    }
    context.setTransform(1, 0, 0, 1, 0, 0);
  }
  if (elements) {
    particles.forEach((p, i) => {
      const scale = (2 * p.r) / 48, cos = Math.cos(p.a) * scale, sin = Math.sin(p.a) * scale;
      elements[i].style.transform = 'matrix(' + [cos, sin, -sin, cos, p.x - 24 * cos + 24 * sin, p.y - 24 * sin - 24 * cos].join(',') + ')';
    });
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>`;
}

const server = await startServer(0);
const browser = await launchBrowser();
try {
  const context = await newContext(browser, view, null);
  const page = await openPage(browser, server.origin, { context, query: '?debug&season=winter' });
  const state = await page.evaluate(() => lexorbMeta.effect.state());
  if (state.kind !== 'snow' || state.particles.length !== 46) throw new Error(`expected 46 snowflakes, got ${state.particles.length} ${state.kind}`);
  await page.evaluate(() => lexorb.start(0, ''));
  await page.waitForTimeout(1000);

  // Warmed up first, so that the measured batches see the optimised code.
  await page.evaluate(() => lexorbMeta.effect.timeFrames(10, 20));
  const perFrame = await page.evaluate(() => lexorbMeta.effect.timeFrames(60, 20));
  console.log(`season effect frame, 46 snowflakes at 1920 × 1080 (its own work, 60 batches of 20 frames): median ${ms(median(perFrame))}, `
    + `p95 ${ms(quantile(perFrame, 0.95))} (target: <= 0.5 ms median)`);

  // The floor: the same placements (46 turned, scaled copies of a 48 × 48 sprite at 0.8 opacity on a
  // cleared 1920 × 1080 canvas) made by plain script in a blank page, timed the same way.
  const floorPage = await context.newPage();
  await floorPage.setContent('<canvas id="floor" width="1920" height="1080"></canvas>');
  const floor = await floorPage.evaluate(() => {
    const context = document.getElementById('floor').getContext('2d');
    const sprites = [0, 1].map(() => {
      const sprite = document.createElement('canvas');
      sprite.width = sprite.height = 48;
      const drawing = sprite.getContext('2d');
      drawing.strokeStyle = '#e8f4ff';
      drawing.beginPath();
      drawing.arc(24, 24, 18, 0, 2 * Math.PI);
      drawing.stroke();
      return sprite;
    });
    const particles = Array.from({ length: 46 }, (_, i) => ({ x: (i * 397) % 1920, y: (i * 211) % 1080, r: 4 + (i % 8), a: i, k: i % 2 }));
    const frame = () => {
      context.clearRect(0, 0, 1920, 1080);
      context.globalAlpha = 0.8;
      for (const p of particles) {
        p.a += 0.01;
        const scale = (2 * p.r) / 48;
        const cos = Math.cos(p.a) * scale;
        const sin = Math.sin(p.a) * scale;
        context.setTransform(cos, sin, -sin, cos, p.x, p.y);
        context.drawImage(sprites[p.k], -24, -24);
      }
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.globalAlpha = 1;
    };
    const times = [];
    for (let b = 0; b < 70; b++) {
      const started = performance.now();
      for (let i = 0; i < 20; i++) frame();
      times.push((performance.now() - started) / 20);
    }
    return times.slice(10);
  });
  await floorPage.close();
  console.log(`  floor, the same placements from plain script in a blank page: median ${ms(median(floor))}, p95 ${ms(quantile(floor, 0.95))}`);

  const traceFloor = async (overlay) => {
    const floorPage = await context.newPage();
    await floorPage.setContent(overlayFloorPage(overlay));
    await floorPage.waitForTimeout(800);
    const frames = frameCosts(await traceWhile(browser, floorPage, () => floorPage.waitForTimeout(tracedMilliseconds)));
    await floorPage.close();
    return { frames };
  };
  const traced = async () => {
    await page.evaluate(() => { globalThis.lexorbFrameTimings = []; });
    const frames = frameCosts(await traceWhile(browser, page, () => page.waitForTimeout(tracedMilliseconds)));
    const calls = await page.evaluate(() => globalThis.lexorbFrameTimings.splice(0));
    return { frames, calls };
  };
  const withEffect = await traced();
  // The overlay drawn on every display frame, as before it was drawn every 50 ms.
  await page.evaluate(() => lexorbMeta.effect.drawEvery(0));
  const everyFrame = await traced();
  await page.evaluate(() => lexorbMeta.effect.drawEvery(50));
  await page.evaluate(() => lexorbMeta.effect.set('none'));
  await page.waitForTimeout(300);
  const without = await traced();

  console.log('board frame in a puzzle at 1920 × 1080 from a performance trace, nothing moving on the board (target: unchanged by the effect):');
  console.log(`  with the effect (46 snowflakes): ${describeFrames(withEffect.frames)}`);
  console.log(`  with the effect drawn on every frame: ${describeFrames(everyFrame.frames)}`);
  // A still board without the effect asks for no frames at all.
  console.log(`  without the effect: ${without.frames.length ? describeFrames(without.frames) : 'no frames'}`);
  const medianMs = (values) => (values.length ? ms(median(values)) : 'none');
  const main = (run) => run.frames.map((frame) => frame.main);
  // Busy time per second of the trace rather than per frame: the designs differ in how many frames
  // they ask for (a still board without the effect asks for none), so per-frame means of each
  // compare unlike things. The floor is an empty frame loop over a still canvas, traced the same way.
  const floorTrace = await traceFloor('none');
  const busyPerSecond = (run) => run.frames.reduce((sum, frame) => sum + frame.main + frame.display, 0) / (tracedMilliseconds / 1000);
  const floorBusy = busyPerSecond(floorTrace);
  const perSecond = (run) => `${ms(busyPerSecond(run), 2)} per second (${(busyPerSecond(run) / floorBusy).toFixed(2)}× the floor)`;
  console.log(`  main thread and display compositor busy time: ${perSecond(withEffect)} with, ${perSecond(everyFrame)} drawn on every frame, `
    + `${perSecond(without)} without; floor, an empty frame loop over a still canvas in a blank page: ${ms(floorBusy, 2)} per second`);
  console.log(`  main thread per frame, median: ${medianMs(main(withEffect))} with, ${medianMs(main(everyFrame))} drawn on every frame, `
    + `${medianMs(main(without))} without; animation-frame callbacks (board and effect, timed in the page): median `
    + `${medianMs(withEffect.calls)} with, ${medianMs(without.calls)} without`);

  // The floors of that frame in this browser, which composites in software: a blank page whose only
  // picture is a still 1920 × 1080 canvas, with and without a full-window canvas above it where 46
  // sprites move each frame, and with the sprites as 46 small elements moved by transform instead.
  // Whatever moves over the board costs the frame the copy of what changed; these show how much.
  const floorFrames = async (overlay) => {
    const { frames } = await traceFloor(overlay);
    return `main thread median ${ms(median(frames.map((frame) => frame.main)))}, display compositor median `
      + `${ms(median(frames.map((frame) => frame.display)))}, ${frames.length} frames`;
  };
  console.log('  floors from plain script in a blank page over a still 1920 × 1080 canvas:');
  console.log(`    nothing over it: ${await floorFrames('none')}`);
  console.log(`    46 sprites on a full-window canvas: ${await floorFrames('canvas')}`);
  console.log(`    46 sprites as small elements moved by transform: ${await floorFrames('elements')}`);
} finally {
  await browser.close();
  server.stop();
}
