// Per-frame costs read from a Chromium performance trace, for the page benchmarks.
//
// A frame's main-thread time is the renderer main thread's ProxyMain::BeginMainFrame task: the
// animation-frame callbacks, style, layout and paint, the canvas flush and copy, and the commit to
// the compositor (during which the main thread waits). Input events dispatched inside that task are
// the input's cost, not the frame's, and are left out. Beside it, per frame interval (one
// BeginMainFrame to the next), the busy time of the renderer's compositor thread and of the display
// compositor (the GPU process's VizCompositorThread, which draws the frame in software here).
import { quantile, ms } from './figures.js';

export { quantile, ms };

const categories = [
  'toplevel', 'cc', 'benchmark', 'viz', 'renderer', 'devtools.timeline', 'disabled-by-default-devtools.timeline',
];

// Records a trace of the browser while `action` runs and returns its events.
export async function traceWhile(browser, page, action) {
  await browser.startTracing(page, { categories });
  let failure;
  try {
    await action();
  } catch (error) {
    failure = error;
  }
  const buffer = await browser.stopTracing();
  if (failure) throw failure;
  const parsed = JSON.parse(buffer.toString('utf8'));
  return Array.isArray(parsed) ? parsed : parsed.traceEvents;
}

function threadsOf(events) {
  const names = new Map();
  for (const event of events)
    if (event.ph === 'M' && event.name === 'thread_name') names.set(`${event.pid}:${event.tid}`, event.args.name);
  return names;
}

// The renderer process that shows the traced page: the one the trace names for its main frame, else
// the one with the most main frames.
function pageProcess(events, threads) {
  const started = events.find((event) => event.name === 'TracingStartedInBrowser');
  const mainFrame = started?.args?.data?.frames?.find((frame) => frame.isOutermostMainFrame);
  if (mainFrame?.processId) return mainFrame.processId;
  const counts = new Map();
  for (const event of events)
    if (event.name === 'ProxyMain::BeginMainFrame' && event.ph === 'X') counts.set(event.pid, (counts.get(event.pid) || 0) + 1);
  return [...counts].sort((a, b) => b[1] - a[1])[0]?.[0];
}

function completeEventsOn(events, pid, tid) {
  return events.filter((event) => event.ph === 'X' && event.pid === pid && event.tid === tid && event.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
}

// The outermost tasks of a thread: each one's time counted once, however deep its slices nest.
function topLevel(slices) {
  const tops = [];
  for (const slice of slices) {
    const last = tops[tops.length - 1];
    if (!last || slice.ts >= last.ts + last.dur) tops.push(slice);
  }
  return tops;
}

function busyWithin(tops, from, to) {
  let busy = 0;
  for (const task of tops) {
    const start = Math.max(task.ts, from);
    const end = Math.min(task.ts + task.dur, to);
    if (end > start) busy += end - start;
  }
  return busy;
}

function threadId(threads, pid, name) {
  for (const [key, threadName] of threads) {
    const [threadPid, tid] = key.split(':').map(Number);
    if ((pid === undefined || threadPid === pid) && threadName === name) return { pid: threadPid, tid };
  }
  return undefined;
}

// One entry per frame of the page's renderer: `at` (trace clock, µs), `main`, `compositor` and
// `display` (ms), and whether the frame drew (committed a change) or was given up as unchanged. Parts
// of `main`: `callback` (the animation-frame callbacks), `flush` (the layers' update, where the
// canvas's recorded drawing is carried out and copied) and `commit` (the main thread waiting for the
// compositor to take the frame).
export function frameCosts(events) {
  const threads = threadsOf(events);
  const pid = pageProcess(events, threads);
  const main = threadId(threads, pid, 'CrRendererMain');
  if (!main) throw new Error('the trace has no main thread for the page');
  const compositor = threadId(threads, pid, 'Compositor');
  const display = threadId(threads, undefined, 'VizCompositorThread');
  const mainSlices = completeEventsOn(events, main.pid, main.tid);
  const compositorTasks = compositor ? topLevel(completeEventsOn(events, compositor.pid, compositor.tid)) : [];
  const displayTasks = display ? topLevel(completeEventsOn(events, display.pid, display.tid)) : [];

  const beginFrames = mainSlices.filter((slice) => slice.name === 'ProxyMain::BeginMainFrame');
  const frames = [];
  for (let i = 0; i + 1 < beginFrames.length; i++) {
    const frame = beginFrames[i];
    const end = frame.ts + frame.dur;
    let input = 0;
    let callback = 0;
    let flush = 0;
    let commit = 0;
    let drew = false;
    for (const slice of mainSlices) {
      if (slice.ts < frame.ts) continue;
      if (slice.ts >= end) break;
      if (slice.name === 'WidgetBaseInputHandler::OnHandleInputEvent') input += slice.dur;
      if (slice.name === 'FireAnimationFrame') callback += slice.dur;
      if (slice.name === 'LayerTreeHost::DoUpdateLayers') flush += slice.dur;
      if (slice.name === 'ProxyMain::BeginMainFrame::commit') {
        commit += slice.dur;
        drew = true;
      }
    }
    const next = beginFrames[i + 1].ts;
    frames.push({
      at: frame.ts,
      main: (frame.dur - input) / 1000,
      callback: callback / 1000,
      flush: flush / 1000,
      commit: commit / 1000,
      compositor: busyWithin(compositorTasks, frame.ts, next) / 1000,
      display: busyWithin(displayTasks, frame.ts, next) / 1000,
      drew,
    });
  }
  return frames;
}

// When each pointerup of the traced page was dispatched (trace clock, µs).
export function pointerUps(events) {
  return events.filter((event) => event.name === 'EventDispatch' && event.args?.data?.type === 'pointerup').map((event) => event.ts);
}


// "median …, p95 …" of one field over frames.
export function spread(frames, field) {
  const values = frames.map((frame) => frame[field]);
  return `median ${ms(quantile(values, 0.5))}, p95 ${ms(quantile(values, 0.95))}`;
}

export function describeFrames(frames) {
  const drawn = frames.filter((frame) => frame.drew).length;
  const part = (field) => ms(quantile(frames.map((frame) => frame[field]), 0.5));
  return `${frames.length} frames, ${drawn} drew: main thread ${spread(frames, 'main')} (medians of its parts: `
    + `callback ${part('callback')}, layer update ${part('flush')}, commit ${part('commit')}); `
    + `compositor thread ${spread(frames, 'compositor')}; display compositor ${spread(frames, 'display')}`;
}
