// Opens the viewer page of a drawing left in paper space and switches
// spaces as a person would: paper space shows first, with its border
// drawn; the button shows model space, fitted to its own extents, and
// back.
//   node space_test.mjs CHROMIUM PAGE.html
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';
import process from 'node:process';

const [executable, page_path] = process.argv.slice(2);
const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) passed += 1;
  else failures.push(what);
}

const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: executable, args, headless: true });
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(page_path).href);
  await page.waitForFunction(() => window.karvelViewer && window.karvelViewer.ready);
  // Ink at a point of the drawing, two pixels round it.
  const inkAt = (x, y) => page.evaluate(([x, y]) => {
    const v = window.karvelViewer;
    v.redraw();
    const canvas = document.getElementById('picture'), r = canvas.getBoundingClientRect();
    const p = v.toClient(x, y);
    const d = canvas.getContext('2d').getImageData(Math.round(p.x - r.left) - 2, Math.round(p.y - r.top) - 2, 5, 5).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (Math.min(d[i], d[i + 1], d[i + 2]) < 195) n++;
    return n;
  }, [x, y]);
  const state = () => page.evaluate(() => ({
    space: window.karvelViewer.space(),
    home: window.karvelViewer.home,
    button: document.getElementById('space-switch').textContent,
    label: document.getElementById('space').textContent,
  }));
  const first = await state();
  check(first.space === 'paper' && first.button === 'Model', `paper space shown first, the button offers model space (${first.space}, ${first.button})`);
  check(first.home.x < 0 && first.home.x + first.home.w > 40, `the view fits paper space's border (${JSON.stringify(first.home)})`);
  check((await inkAt(20, 0)) > 0, "paper space's border drawn");
  await page.click('#space-switch');
  const second = await state();
  check(second.space === 'model' && second.button === 'Paper' && second.label.startsWith('model space'), `the button shows model space (${second.label})`);
  check(second.home.x > 90 && second.home.x < 100, `fitted to model space's frame (${JSON.stringify(second.home)})`);
  check((await inkAt(120, 100)) > 0, "model space's frame drawn");
  await page.click('#space-switch');
  const third = await state();
  check(third.space === 'paper' && third.label.startsWith('paper space'), 'and back to paper space');
  check(errors.length === 0, `no script errors: ${errors.join('; ')}`);
} finally {
  await browser.close();
}
for (const failure of failures) console.log(`FAIL ${page_path}: ${failure}`);
console.log(`${page_path}: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
