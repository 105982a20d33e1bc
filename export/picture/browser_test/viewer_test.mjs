// Opens one viewer page from the disk in the system's Chromium and uses it
// as a person would: the drawing shows, a layer unticked takes its pixels
// away and all off leaves the picture blank, the wheel and the keys zoom,
// Fit returns, a drag pans, a zoom window fits what it framed, a click on
// an entity shows its type and marks it, the pointer's coordinates and a
// measured distance show, a text is found and zoomed to, the dark
// background turns colour 7 white, the view saves as PNG and prints
// alone.
//   node viewer_test.mjs CHROMIUM PAGE.html VIEW.png PAGE.png
// VIEW.png is the picture as the page first shows it, PAGE.png the whole
// page at the end, with the clicked entity's properties.
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';
import { readFileSync } from 'node:fs';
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
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  const requests = [];
  page.on('request', (request) => {
    if (!/^(file|blob|data):/.test(request.url())) requests.push(request.url());
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(page_path).href);
  await page.waitForFunction(() => window.karvelViewer && window.karvelViewer.ready);
  check(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display === 'none'),
    'the loading indicator is gone once the drawing shows');
  await page.locator('#view').screenshot({ path: screenshot });

  const viewer = () => page.evaluate(() => window.karvelViewer.view());
  const settle = () => page.evaluate(() => new Promise((resolve) => setTimeout(() => { window.karvelViewer.redraw(); resolve(); }, 0)));
  // Pixels of the picture that are not the background.
  const inked = () => page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const dark = window.karvelViewer.view().dark;
    let n = 0, bright = 0;
    for (let i = 0; i < data.length; i += 4) {
      const v = Math.max(data[i], data[i + 1], data[i + 2]), u = Math.min(data[i], data[i + 1], data[i + 2]);
      const ink = dark ? v > 60 : u < 195;
      if (ink) n++;
      if (ink && v > 200) bright++;
    }
    return { n, bright, total: data.length / 4 };
  });
  const home = await viewer();
  const shown = await inked();
  check(shown.n > 0, 'the picture shows the drawing');

  // A layer that is shown and draws something: untick it, then tick it.
  const layers = await page.evaluate(() => [...document.querySelectorAll('#layers input[data-layer]')]
    .filter((box) => box.checked).map((box) => box.getAttribute('data-layer')));
  let hidOne = false;
  for (const layer of layers) {
    const box = page.locator(`#layers input[data-layer="${layer.replace(/["\\]/g, '\\$&')}"]`);
    await box.uncheck();
    await settle();
    const without = await inked();
    await box.check();
    await settle();
    const again = await inked();
    if (without.n < shown.n) {
      hidOne = true;
      check(again.n === shown.n, `layer ${layer} ticked again: its ${shown.n - without.n} pixels back`);
      break;
    }
  }
  check(hidOne, 'a layer unticked takes pixels away');
  await page.click('#layers-none');
  await settle();
  check((await inked()).n === 0, 'all layers off: nothing drawn');
  await page.click('#layers-all');
  await settle();
  check((await inked()).n >= shown.n, 'all layers on: everything drawn');
  await page.locator('#layers .only').first().click();
  await settle();
  const alone = await page.evaluate(() => [...document.querySelectorAll('#layers input[data-layer]')].filter((b) => b.checked).length);
  check(alone === 1, `"only" leaves one layer ticked (${alone})`);
  // Back as the page opened.
  await page.evaluate((names) => {
    for (const box of document.querySelectorAll('#layers input[data-layer]')) box.checked = names.includes(box.getAttribute('data-layer'));
    document.getElementById('layer-list').dispatchEvent(new Event('change'));
  }, layers);
  await settle();

  // The wheel zooms in about the pointer; Fit returns to the whole drawing.
  const view = await page.locator('#view').boundingBox();
  await page.mouse.move(view.x + view.width / 2, view.y + view.height / 2);
  await page.mouse.wheel(0, -400);
  await page.waitForFunction((s) => window.karvelViewer.view().scale > s, home.scale);
  const zoomed = await viewer();
  check(zoomed.scale > home.scale * 1.1, `the wheel zooms in (${home.scale} to ${zoomed.scale})`);
  const pointer = await page.evaluate(() => document.getElementById('pointer').textContent);
  const world = await page.evaluate(([x, y]) => window.karvelViewer.toWorld(x, y), [view.x + view.width / 2, view.y + view.height / 2]);
  check(pointer.includes(world.x.toFixed(1).slice(0, -1)) && pointer.startsWith('x '), `the pointer's coordinates show (${pointer})`);
  await page.click('#fit');
  const fitted = await viewer();
  check(Math.abs(fitted.scale - home.scale) < 1e-9 * home.scale && fitted.cx === home.cx, 'Fit shows the whole drawing again');

  // The keys: + zooms in, an arrow pans, Home fits.
  await page.locator('#view').hover();
  await page.keyboard.press('+');
  check(Math.abs((await viewer()).scale / home.scale - 1.5) < 1e-9, '+ zooms in by 1.5');
  await page.keyboard.press('ArrowLeft');
  check((await viewer()).cx < home.cx, 'the left arrow shows what lies left');
  await page.keyboard.press('Home');
  check((await viewer()).scale === home.scale, 'Home fits');

  // A drag pans.
  await page.mouse.move(view.x + 100, view.y + 100);
  await page.mouse.down();
  await page.mouse.move(view.x + 200, view.y + 150, { steps: 5 });
  await page.mouse.up();
  const panned = await viewer();
  check(panned.cx < home.cx && panned.cy > home.cy && panned.scale === home.scale, 'a drag to the right and down moves the view left and up');
  await page.click('#fit');

  // A zoom window a quarter of the view's width frames four times closer.
  await page.click('#window');
  await page.mouse.move(view.x + view.width / 2, view.y + view.height / 2);
  await page.mouse.down();
  await page.mouse.move(view.x + view.width * 0.75, view.y + view.height * 0.75, { steps: 4 });
  await page.mouse.up();
  const windowed = await viewer();
  check(windowed.scale > home.scale * 1.9, `a zoom window zooms in (${home.scale} to ${windowed.scale})`);
  await page.click('#fit');

  // A click on a line: the panel shows its type, and it is marked.
  await settle();
  const target = await page.evaluate(() => window.karvelViewer.pointOn('LINE'));
  check(target !== null, 'a line to click');
  if (target) {
    await page.mouse.click(target.x, target.y);
    await settle();
    const properties = await page.evaluate(() => {
      const terms = [...document.querySelectorAll('#properties dt')].map((dt) => dt.textContent);
      const values = [...document.querySelectorAll('#properties dd')].map((dd) => dd.textContent);
      return Object.fromEntries(terms.map((t, i) => [t, values[i]]));
    });
    check(properties.Type === 'LINE', `clicked a LINE: the panel says ${properties.Type}`);
    check(typeof properties.Layer === 'string' && 'Colour' in properties && 'start' in properties, 'the panel shows its layer, colour and points');
    const marked = await page.evaluate(([x, y]) => {
      const canvas = document.getElementById('picture'), r = canvas.getBoundingClientRect();
      const d = canvas.getContext('2d').getImageData(Math.round(x - r.left) - 2, Math.round(y - r.top) - 2, 5, 5).data;
      for (let i = 0; i < d.length; i += 4) if (d[i] > 180 && d[i + 1] > 80 && d[i + 1] < 150 && d[i + 2] < 60) return true;
      return false;
    }, [target.x, target.y]);
    check(marked, 'the clicked line is marked in orange');
  }
  await page.keyboard.press('Escape');

  // A distance measured between two points of the drawing.
  await page.click('#measure');
  const a = await page.evaluate(([x, y]) => window.karvelViewer.toWorld(x, y), [view.x + 200, view.y + 300]);
  const b = await page.evaluate(([x, y]) => window.karvelViewer.toWorld(x, y), [view.x + 500, view.y + 700]);
  await page.mouse.click(view.x + 200, view.y + 300);
  await page.mouse.click(view.x + 500, view.y + 700);
  const measured = await page.evaluate(() => window.karvelViewer.measured);
  const expected = Math.hypot(b.x - a.x, b.y - a.y);
  check(measured && Math.abs(measured.distance - expected) < 1e-6 * expected, `the distance measured (${measured && measured.distance}, ${expected})`);
  check((await page.evaluate(() => document.getElementById('measured').textContent)).startsWith('distance '), 'the distance shows');
  await page.click('#measure');

  // A text found and zoomed to.
  const word = await page.evaluate(() => window.karvelViewer.firstText());
  if (word) {
    await page.fill('#search-text', word.slice(0, Math.max(1, Math.min(6, word.length))));
    await page.press('#search-text', 'Enter');
    const found = await page.evaluate(() => ({ result: document.getElementById('search-result').textContent, selected: window.karvelViewer.selected }));
    check(/^1 of \d+/.test(found.result), `the text is found (${found.result})`);
    check(['TEXT', 'ATTRIB', 'ATTDEF'].includes(found.selected), `the text found is selected (${found.selected})`);
    check((await viewer()).scale > home.scale, 'and zoomed to');
    await page.keyboard.press('Escape');
    await page.click('#fit');
  }

  // The dark background: black, and colour 7 drawn white.
  await settle();
  const light = await inked();
  await page.click('#dark');
  await settle();
  const dark = await inked();
  const corner = await page.evaluate(() => [...document.getElementById('picture').getContext('2d').getImageData(1, 1, 1, 1).data]);
  check(corner[0] === 0 && corner[1] === 0 && corner[2] === 0, `the dark background is black (${corner})`);
  check(dark.bright > light.bright, `colour 7 turns light on it (${light.bright} to ${dark.bright} bright pixels)`);
  await page.click('#dark');

  // The view saved as PNG.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-png')]);
  const saved = readFileSync(await download.path());
  check(saved.subarray(1, 4).toString() === 'PNG' && saved.length > 100, `the view saved as a PNG (${saved.length} bytes)`);

  // Printed, the picture alone.
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => ['layers', 'entity', 'drawing', 'view'].map((id) => getComputedStyle(document.getElementById(id)).display));
  check(printed.slice(0, 3).every((d) => d === 'none') && printed[3] !== 'none', `printing shows the picture alone (${printed})`);
  await page.emulateMedia({ media: 'screen' });

  if (target) await page.mouse.click(target.x, target.y);
  await page.screenshot({ path: page_screenshot });
  check(requests.length === 0, `nothing fetched (${requests.join(', ')})`);
  check(errors.length === 0, `no script errors (${errors.join('; ')})`);
} finally {
  await browser.close();
}
for (const failure of failures) console.log(`FAIL ${page_path}: ${failure}`);
console.log(`${page_path}: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
