// Opens one viewer page from the disk in the system's Chromium and uses it
// as a person would: the drawing shows, a layer unticked hides its group,
// the wheel zooms, Fit returns, a drag pans, and a click on an entity
// shows its type in the panel.
//   node viewer_test.mjs CHROMIUM PAGE.html VIEW.png PAGE.png
// VIEW.png is the picture as the page first shows it, PAGE.png the whole
// page at the end, with the clicked entity's properties.
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';
import process from 'node:process';

const [executable, page_path, screenshot, page_screenshot] = process.argv.slice(2);
const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) passed += 1;
  else failures.push(what);
}

// The sandbox needs a user namespace that root does not get here.
const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: executable, args, headless: true });
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  const requests = [];
  page.on('request', (request) => {
    if (!request.url().startsWith('file:')) requests.push(request.url());
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(page_path).href);
  await page.waitForSelector('#karvel-model');
  await page.locator('#view').screenshot({ path: screenshot });

  const viewBox = () => page.evaluate(() => document.querySelector('#view svg').getAttribute('viewBox').split(' ').map(Number));
  const home = await viewBox();

  // A layer that has a group in the picture and is shown: untick it.
  const layer = await page.evaluate(() => {
    for (const box of document.querySelectorAll('#layers input[data-layer]')) {
      const name = box.getAttribute('data-layer');
      const groups = [...document.querySelectorAll('#karvel-model > g[data-layer]')].filter((g) => g.getAttribute('data-layer') === name);
      if (box.checked && groups.length) return name;
    }
    return null;
  });
  check(layer !== null, 'a shown layer with a group');
  if (layer !== null) {
    const box = page.locator(`#layers input[data-layer="${layer.replace(/["\\]/g, '\\$&')}"]`);
    await box.uncheck();
    const hidden = await page.evaluate((name) =>
      [...document.querySelectorAll('#karvel-model > g[data-layer]')]
        .filter((g) => g.getAttribute('data-layer') === name)
        .every((g) => getComputedStyle(g).display === 'none'), layer);
    check(hidden, `layer ${layer} unticked: its groups hidden`);
    await box.check();
    const shown = await page.evaluate((name) =>
      [...document.querySelectorAll('#karvel-model > g[data-layer]')]
        .filter((g) => g.getAttribute('data-layer') === name)
        .every((g) => getComputedStyle(g).display !== 'none'), layer);
    check(shown, `layer ${layer} ticked again: shown`);
  }

  // The wheel zooms in about the pointer; Fit returns to the whole drawing.
  const view = await page.locator('#view').boundingBox();
  await page.mouse.move(view.x + view.width / 2, view.y + view.height / 2);
  await page.mouse.wheel(0, -400);
  await page.waitForFunction((width) => Number(document.querySelector('#view svg').getAttribute('viewBox').split(' ')[2]) < width, home[2]);
  const zoomed = await viewBox();
  check(zoomed[2] < home[2] * 0.9, `the wheel zooms in (${home[2]} to ${zoomed[2]})`);
  await page.click('#fit');
  const fitted = await viewBox();
  check(fitted.every((v, i) => Math.abs(v - home[i]) < 1e-9 * Math.max(1, Math.abs(home[i]))), 'Fit shows the whole drawing again');

  // A drag pans.
  await page.mouse.move(view.x + 100, view.y + 100);
  await page.mouse.down();
  await page.mouse.move(view.x + 200, view.y + 150, { steps: 5 });
  await page.mouse.up();
  const panned = await viewBox();
  check(panned[0] < home[0] && panned[2] === home[2], 'a drag to the right moves the view left');
  await page.click('#fit');

  // A click on a line of model space: the panel shows its type.
  const target = await page.evaluate(() => {
    for (const element of document.querySelectorAll('#karvel-model > g[data-layer] > path[data-type]')) {
      if (getComputedStyle(element.parentElement).display === 'none') continue;
      const length = element.getTotalLength();
      if (!(length > 0)) continue;
      const p = element.getPointAtLength(length / 2);
      const screen = new DOMPoint(p.x, p.y).matrixTransform(element.getScreenCTM());
      const hit = document.elementFromPoint(screen.x, screen.y);
      if (hit !== element) continue;
      return { x: screen.x, y: screen.y, type: element.getAttribute('data-type') };
    }
    return null;
  });
  check(target !== null, 'an entity to click');
  if (target) {
    await page.mouse.click(target.x, target.y);
    const shown = await page.evaluate(() => {
      const terms = [...document.querySelectorAll('#properties dt')].map((dt) => dt.textContent);
      const values = [...document.querySelectorAll('#properties dd')].map((dd) => dd.textContent);
      return Object.fromEntries(terms.map((t, i) => [t, values[i]]));
    });
    check(shown.Type === target.type, `clicked a ${target.type}: the panel says ${shown.Type}`);
    check(typeof shown.Layer === 'string' && 'Colour' in shown, 'the panel shows its layer and colour');
  }
  await page.screenshot({ path: page_screenshot });
  check(requests.length === 0, `nothing fetched (${requests.join(', ')})`);
  check(errors.length === 0, `no script errors (${errors.join('; ')})`);
} finally {
  await browser.close();
}
for (const failure of failures) console.log(`FAIL ${page_path}: ${failure}`);
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
