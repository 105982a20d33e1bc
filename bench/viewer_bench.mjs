// The viewer page in headless Chromium: how long it takes to open, how
// long a frame takes while the view is panned and zoomed, how long the
// whole picture takes to draw at several zooms, and what the renderer
// holds in memory.
//   node viewer_bench.mjs CHROMIUM PAGE.html...
// One line of JSON per page.
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import process from 'node:process';

const [executable, ...pages] = process.argv.slice(2);

// The processes below `root`, and their resident memory now and at peak.
function descendants(root) {
  const parent = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  const out = [];
  for (const pid of parent.keys()) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) if (p === root && pid !== root) { out.push(pid); break; }
  }
  return out;
}
function rendererMemory(root) {
  let rss = 0, peak = 0;
  for (const pid of descendants(root)) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      rss = Math.max(rss, Number(/VmRSS:\s+(\d+)/.exec(status)[1]));
      peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)[1]));
    } catch { /* gone */ }
  }
  return { rssMiB: Math.round(rss / 1024), peakMiB: Math.round(peak / 1024) };
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : 0; };
const round = (v) => Math.round(v * 10) / 10;

// A switch Chromium ignores, by which the benchmark finds its browser's
// processes among any others.
const marker = `--karvel-viewer-bench=${process.pid}`;
const args = [marker, ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];
function browserPid() {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const line = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      if (line.includes(marker) && !line.includes('--type=')) return Number(name);
    } catch { /* gone */ }
  }
  return -1;
}
for (const path of pages) {
  const browser = await chromium.launch({ executablePath: executable, args, headless: true });
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const started = Date.now();
    await page.goto(pathToFileURL(path).href, { timeout: 600000 });
    await page.waitForFunction(() => window.karvelViewer && window.karvelViewer.ready, null, { timeout: 600000, polling: 50 });
    const wall = Date.now() - started;
    const loaded = await page.evaluate(() => window.karvelViewer.stats);
    const memoryLoaded = rendererMemory(browserPid());

    // Frames while moving: wheel steps and drag steps dispatched as the
    // page gets them, one per animation frame; the script's work in each
    // frame, and the time from one frame to the next.
    const moving = await page.evaluate(async () => {
      const v = window.karvelViewer, view = document.getElementById('view');
      const r = view.getBoundingClientRect();
      const x = r.left + r.width / 2, y = r.top + r.height / 2;
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const work = [], gaps = [];
      await frame();
      // The page draws in the first frame after the event; the next
      // frame starts when that one, its drawing and its raster are done.
      async function step(send) {
        send();
        const drawn = await frame();
        const next = await frame();
        work.push(v.stats.lastFrameMs);
        gaps.push(next - drawn);
      }
      const blitsBefore = v.stats.blits;
      for (let k = 0; k < 15; k++) await step(() => view.dispatchEvent(new WheelEvent('wheel', { deltaY: -120, clientX: x + 50, clientY: y - 30, bubbles: true, cancelable: true })));
      for (let k = 0; k < 15; k++) await step(() => view.dispatchEvent(new WheelEvent('wheel', { deltaY: 120, clientX: x + 50, clientY: y - 30, bubbles: true, cancelable: true })));
      view.dispatchEvent(new PointerEvent('pointerdown', { pointerId: 7, clientX: x, clientY: y, bubbles: true, isPrimary: true }));
      for (let k = 1; k <= 20; k++) await step(() => view.dispatchEvent(new PointerEvent('pointermove', { pointerId: 7, clientX: x + 12 * k, clientY: y + 5 * k, bubbles: true, isPrimary: true })));
      view.dispatchEvent(new PointerEvent('pointerup', { pointerId: 7, clientX: x + 240, clientY: y + 100, bubbles: true, isPrimary: true }));
      return { work, gaps, blits: v.stats.blits - blitsBefore };
    });

    // The whole picture drawn at the home view and zoomed about the centre.
    const whole = await page.evaluate(async () => {
      const v = window.karvelViewer;
      const out = [];
      document.getElementById('fit').click();
      for (const zoom of [1, 4, 16, 64]) {
        if (zoom > 1) for (let k = 0; k < 2; k++) document.getElementById('zoom-in').click();
        const times = [];
        for (let k = 0; k < 3; k++) { v.redraw(); times.push(v.stats.lastRenderMs); }
        times.sort((a, b) => a - b);
        out.push({ zoom, ms: times[1], drawn: v.stats.drawn, dots: v.stats.dots });
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      return out;
    });
    const memoryAfter = rendererMemory(browserPid());
    console.log(JSON.stringify({
      page: path, bytes: statSync(path).size, items: loaded.items, entities: loaded.entities,
      loadMs: round(loaded.loadMs), wallMs: wall, scriptMs: round(loaded.scriptMs), firstRenderMs: round(loaded.lastRenderMs),
      frameWorkMs: { median: round(median(moving.work)), max: round(Math.max(...moving.work)) },
      frameGapMs: { median: round(median(moving.gaps)), max: round(Math.max(...moving.gaps)) },
      framesFromSnapshot: moving.blits,
      wholeRenderMs: whole.map((w) => ({ zoom: w.zoom, ms: round(w.ms), drawn: w.drawn, dots: w.dots })),
      renderer: { loaded: memoryLoaded, end: memoryAfter },
      errors,
    }));
    if (process.env.FRAMES) console.log(JSON.stringify(moving));
  } finally {
    await browser.close();
  }
}
