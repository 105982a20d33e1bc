// Opens the viewer page of a drawing left in paper space and switches
// spaces as a person would: paper space shows first, the button shows
// model space with its own view box, and back.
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
  await page.waitForSelector('#karvel-paper');
  const state = () => page.evaluate(() => ({
    model: document.getElementById('karvel-model').getAttribute('display'),
    paper: document.getElementById('karvel-paper').getAttribute('display'),
    viewBox: document.querySelector('#view svg').getAttribute('viewBox'),
    modelBox: document.getElementById('karvel-model').getAttribute('data-view-box'),
    paperBox: document.getElementById('karvel-paper').getAttribute('data-view-box'),
    button: document.getElementById('space-switch').textContent,
    space: document.getElementById('space').textContent,
  }));
  const numbers = (text) => text.split(' ').map(Number);
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 1e-6 * Math.max(1, Math.abs(b[i])));
  const first = await state();
  check(first.paper === null && first.model === 'none', 'paper space shown first, model space hidden');
  check(near(numbers(first.viewBox), numbers(first.paperBox)), `the view box is paper space's (${first.viewBox}, ${first.paperBox})`);
  check(first.button === 'Model', 'the button offers model space');
  await page.click('#space-switch');
  const second = await state();
  check(second.model === null && second.paper === 'none', 'the button shows model space and hides paper space');
  check(near(numbers(second.viewBox), numbers(second.modelBox)), `the view box is model space's (${second.viewBox})`);
  check(second.button === 'Paper' && second.space === 'model space', 'the button and the header follow');
  await page.click('#space-switch');
  const third = await state();
  check(third.paper === null && near(numbers(third.viewBox), numbers(third.paperBox)), 'and back to paper space');
  check(errors.length === 0, `no script errors: ${errors.join('; ')}`);
} finally {
  await browser.close();
}
for (const failure of failures) console.log(`FAIL ${page_path}: ${failure}`);
console.log(`${page_path}: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
