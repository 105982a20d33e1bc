// The viewer pages of the drawings with known pictures (make_picture_cases):
// every probe's place drawn or empty on the canvas as its case says, on
// the white background and on the dark one (where colour 7 is drawn
// light), after a zoom in about the probe and after a drag too; a click
// on a drawn place picks an entity, one far from any none; the layer that is off
// shown when ticked and the other hidden when unticked; long layer names
// whole in the panel.
//   node probes_test.mjs CHROMIUM CASES_FOLDER
// The folder holds NAME.probes and NAME.html for each case.
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import process from 'node:process';

const [executable, folder] = process.argv.slice(2);
const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) passed += 1;
  else failures.push(what);
}

// Pixels drawn in the box of world points (x0, y0) to (x1, y1), grown by
// `grow` pixels: how many, and how many of them light.
function inkIn([x0, y0, x1, y1, grow]) {
  const v = window.karvelViewer;
  const canvas = document.getElementById('picture'), r = canvas.getBoundingClientRect();
  const a = v.toClient(x0, y0), b = v.toClient(x1, y1);
  const ratio = canvas.width / r.width;
  // Within the canvas: the pixels beyond it read as transparent black,
  // which would count as ink (a box zoomed in past the view's edges).
  const left = Math.max(0, Math.floor((Math.min(a.x, b.x) - r.left) * ratio) - grow);
  const top = Math.max(0, Math.floor((Math.min(a.y, b.y) - r.top) * ratio) - grow);
  const right = Math.min(canvas.width - 1, Math.ceil((Math.max(a.x, b.x) - r.left) * ratio) + grow);
  const bottom = Math.min(canvas.height - 1, Math.ceil((Math.max(a.y, b.y) - r.top) * ratio) + grow);
  if (right < left || bottom < top) return { ink: 0, light: 0 };
  const d = canvas.getContext('2d').getImageData(left, top, right - left + 1, bottom - top + 1).data;
  const dark = v.view().dark;
  let ink = 0, light = 0;
  for (let i = 0; i < d.length; i += 4) {
    const hi = Math.max(d[i], d[i + 1], d[i + 2]), lo = Math.min(d[i], d[i + 1], d[i + 2]);
    if (dark ? hi > 60 : lo < 195) {
      ink++;
      if (hi > 100) light++;
    }
  }
  return { ink, light };
}

const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: executable, args, headless: true });
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  const redraw = () => page.evaluate(() => window.karvelViewer.redraw());
  for (const name of readdirSync(folder).filter((f) => f.endsWith('.probes')).map((f) => f.slice(0, -7)).sort()) {
    await page.goto(pathToFileURL(path.join(folder, name + '.html')).href);
    await page.waitForFunction(() => window.karvelViewer && window.karvelViewer.ready);
    const probes = readFileSync(path.join(folder, name + '.probes'), 'utf8').trim().split('\n').map((line) => {
      const [kind, x0, y0, x1, y1, ...what] = line.split(' ');
      const box = [x0, y0, x1, y1].map(Number);
      // A point is looked at with two pixels round it: lines are a pixel
      // wide and anti-aliased.
      return { drawn: kind === 'drawn', box: [...box, box[0] === box[2] && box[1] === box[3] ? 2 : 0], what: what.join(' ') };
    });
    const probe = async (label, expectLight) => {
      for (const p of probes) {
        const { ink, light } = await page.evaluate(inkIn, p.box);
        const ok = p.drawn ? ink > 0 : ink === 0;
        check(ok, `${name} ${label}: ${p.what}: expected ${p.drawn ? 'drawn' : 'empty'}, ${ink} drawn pixels`);
        if (ok && p.drawn && expectLight) check(light > 0, `${name} ${label}: ${p.what}: colour 7 drawn light (${ink} drawn, none light)`);
      }
    };
    await probe('on white', false);
    await page.click('#dark');
    await redraw();
    await probe('on black', name !== 'layer_off');
    await page.click('#dark');
    // Zoomed in twice about the first probe, still in its place.
    const first = probes[0];
    const at = await page.evaluate(([x, y]) => window.karvelViewer.toClient(x, y), first.box);
    await page.mouse.move(at.x, at.y);
    await page.mouse.wheel(0, -460);
    await page.waitForFunction(() => window.karvelViewer.stats.renders > 0);
    await page.waitForTimeout(250);
    await redraw();
    const zoomed = await page.evaluate(inkIn, first.box);
    check(first.drawn ? zoomed.ink > 0 : zoomed.ink === 0, `${name} zoomed in: ${first.what}`);

    // Panned by a drag: the probe's ink moves with the view.
    await page.click('#fit');
    const view = await page.locator('#view').boundingBox();
    await page.mouse.move(view.x + 300, view.y + 300);
    await page.mouse.down();
    await page.mouse.move(view.x + 360, view.y + 340, { steps: 4 });
    await page.mouse.up();
    await redraw();
    const panned = await page.evaluate(inkIn, first.box);
    check(first.drawn ? panned.ink > 0 : panned.ink === 0, `${name} panned: ${first.what}`);
    await page.click('#fit');
    await redraw();

    // Picked: a click on a drawn point selects an entity and marks it; one
    // with nothing drawn within 8 pixels selects none.
    for (const p of probes.filter((q) => q.box[4] === 2).slice(0, 3)) {
      const at = await page.evaluate(([x, y]) => window.karvelViewer.toClient(x, y), p.box);
      const near = await page.evaluate(inkIn, [p.box[0], p.box[1], p.box[2], p.box[3], 8]);
      // A click in the gap of a dashed line picks the line, as it should.
      if (!p.drawn && (near.ink > 0 || name === 'dashed' || name === 'dotted')) continue;
      await page.mouse.click(at.x, at.y);
      await redraw();
      const picked = await page.evaluate(() => window.karvelViewer.selected);
      check(p.drawn ? picked !== null : picked === null, `${name} clicked at ${p.what}: ${picked}`);
      await page.keyboard.press('Escape');
    }

    if (name === 'layer_off') {
      await page.check('#layers input[data-layer="OFF"]');
      await redraw();
      check((await page.evaluate(inkIn, [1, 4, 9, 6, 0])).ink > 0, 'layer OFF ticked: its line drawn');
      await page.uncheck('#layers input[data-layer="SHOWN"]');
      await redraw();
      check((await page.evaluate(inkIn, [5, 0, 5, 0, 2])).ink === 0, 'layer SHOWN unticked: its line gone');
    }
    // Every layer's name whole: wrapped, never cut.
    const cut = await page.evaluate(() => [...document.querySelectorAll('#layers .layer-name')]
      .filter((n) => n.scrollWidth > n.clientWidth + 1 || n.getBoundingClientRect().right > document.getElementById('layers').getBoundingClientRect().right)
      .map((n) => n.textContent));
    check(cut.length === 0, `${name}: layer names cut in the panel (${cut.join(', ')})`);
  }
  check(errors.length === 0, `no script errors (${errors.join('; ')})`);
} finally {
  await browser.close();
}
for (const failure of failures) console.log(`FAIL ${failure}`);
console.log(`probes: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
