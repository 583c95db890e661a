// Printing (Ctrl+P, and Print to File): in every theme the pages are white with
// dark text, hold only the active pane's text, and carry none of the editor's
// underlines. The tests' build prints straight to a PDF file, whose first page
// is turned into pixels with pdftoppm.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp } from './support/app.js';
import { decodePng } from './support/png.js';
import { THEMES, setTheme, keepScreenshot } from './support/screen.js';
import * as h from './support/page.js';

let app;
let out;
let pdf;
const js = (script, ...args) => h.js(app, script, ...args);
const marked = (cls) => js('return document.querySelectorAll(".editor-pane.active ." + arguments[0]).length;', cls);

// The active pane's text has a misspelling and a grammar finding, so both
// kinds of underline are on screen when it prints.
const MARKED = 'We are on route to the airport.\n\nThe wrod is here.\n';
const OTHER = 'Nothing of this pane prints.\n';

before(async () => {
  out = mkdtempSync(join(tmpdir(), 'mossquill-print-'));
  pdf = join(out, 'printed.pdf');
  app = await startApp({ env: { MOSSQUILL_TEST_PRINT_PDF: pdf } });
  const folder = h.makeFolder(app, 'Printing', { 'other.md': OTHER, 'marked.md': MARKED });
  await h.openFolder(app, folder);
  await h.openDocument(app, 'other.md');
  await h.openDocument(app, 'marked.md', { split: true });
  await js(`document.querySelector('.editor-pane.active .cm-content').focus(); return true;`);
  await h.ctrl(app, 'e', true);
  await h.waitFor('both underlines', async () => (await marked('cm-misspelled')) > 0 && (await marked('cm-grammar')) > 0, 20000);
});

after(async () => {
  await app?.close();
  if (out) rmSync(out, { recursive: true, force: true });
});

function firstPage() {
  const prefix = `${pdf}-page`;
  execFileSync('pdftoppm', ['-f', '1', '-l', '1', '-r', '60', '-png', '-singlefile', pdf, prefix]);
  const png = readFileSync(`${prefix}.png`);
  return { ...decodePng(png), png };
}

test('prints white pages with dark text of the active pane only, without underlines, in every theme', async () => {
  for (const theme of THEMES) {
    await setTheme(app, theme);
    const printed = app.nativeLog().filter((e) => e.action === 'print').length;
    // Ctrl+P once, then the menu's Print / Export PDF…, which take the same way.
    if (theme === THEMES[0]) await h.ctrl(app, 'p');
    else await h.menu(app, 'print');
    await h.waitFor(`the ${theme} print`, () => app.nativeLog().filter((e) => e.action === 'print').length > printed, 20000);

    const text = execFileSync('pdftotext', ['-f', '1', '-l', '1', pdf, '-']).toString();
    assert.match(text, /We are on route to the airport\./, `${theme}: the active pane's text`);
    assert.doesNotMatch(text, /Nothing of this pane/, `${theme}: the other pane is not printed`);

    const page = firstPage();
    keepScreenshot(page, `print-${theme}`);
    let white = 0;
    let dark = 0;
    let coloured = 0;
    for (let i = 0; i < page.pixels.length; i += 4) {
      const [r, g, b] = [page.pixels[i], page.pixels[i + 1], page.pixels[i + 2]];
      if (r >= 250 && g >= 250 && b >= 250) white++;
      if (Math.max(r, g, b) < 100) dark++;
      // Text is black, smoothed into greys; an underline would be in a theme's colour.
      if (Math.max(r, g, b) - Math.min(r, g, b) > 48) coloured++;
    }
    const all = page.pixels.length / 4;
    assert.ok(white / all > 0.9, `${theme}: the page is white (${white} of ${all} pixels)`);
    assert.ok(dark > 50, `${theme}: the text is dark (${dark} dark pixels)`);
    assert.equal(coloured, 0, `${theme}: no underline or other colour on the page`);
  }
});

test('says so when the printed file cannot be written', async () => {
  // The print-to-file seam aims at a folder that does not exist.
  const broken = await startApp({ env: { MOSSQUILL_TEST_PRINT_PDF: join(out, 'no-such-folder', 'printed.pdf') } });
  try {
    const folder = h.makeFolder(broken, 'Unprinted', { 'marked.md': MARKED });
    await h.openFolder(broken, folder);
    await h.openDocument(broken, 'marked.md');
    await h.menu(broken, 'print');
    await h.waitFor('the print to end', () => broken.nativeLog().some((e) => e.action === 'print'), 20000);
    const alert = () => h.js(broken, `const box = document.getElementById('footer-alert');
      return box.hidden ? '' : document.getElementById('footer-alert-message').textContent;`);
    await h.waitFor('the failure alert', async () => (await alert()) !== '', 5000);
    assert.match(await alert(), /^Could not print: .*no-such-folder.*No such file or directory/);
  } finally {
    await broken.close();
  }
});
