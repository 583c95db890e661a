// Texts as the real app shows them on this system: key names of this
// keyboard, and large numbers grouped even when the system names no
// language (the web view then reports "C").
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startApp } from './support/app.js';
import * as h from './support/page.js';

let app;
const js = (script, ...args) => h.js(app, script, ...args);

before(async () => {
  app = await startApp();
  const folder = h.makeFolder(app, 'Novel', { 'long.md': 'word '.repeat(30433) });
  // A first run, so that the card shows its keys.
  await js('localStorage.setItem("workspace", arguments[0]); return true;', folder);
  await h.reloadPage(app);
});

after(async () => {
  await app?.close();
});

test('the first-run card, the footer, the palette and the reference name Ctrl and Alt', async () => {
  await h.waitFor('the first-run card', () => js('return document.getElementById("onboarding-overlay").classList.contains("active");'));
  const shown = await js(`return {
    card: Array.from(document.querySelectorAll('#onboarding-overlay kbd')).map((k) => k.textContent),
    footer: document.getElementById('footer-filename').textContent,
  };`);
  assert.deepEqual(shown.card, ['Ctrl K', 'Ctrl N', 'Ctrl /', 'Ctrl S']);
  assert.equal(shown.footer, 'No file selected. Ctrl+K to open.');
  await h.keys(app, [h.KEYS.escape]);

  await h.openPaletteByKey(app);
  await h.typeInPalette(app, '>Show Writing Issue');
  await h.waitFor('the command', () => js(`return Array.from(document.querySelectorAll('#palette-results .palette-item'))
    .some((e) => e.textContent === 'Show Writing Issue (Ctrl+Alt+.)');`));
  await h.keys(app, [h.KEYS.escape]);

  await h.menu(app, 'keyboard_reference');
  const reference = await h.waitFor('the reference', () => js(`const r = document.getElementById('help-reference');
    return r && r.querySelector('tbody') ? r.textContent : null;`));
  assert.doesNotMatch(reference, /\bCmd\b|\bOption\b/);
  assert.match(reference, /Ctrl\+Shift\+Alt\+Arrow/);
  await h.keys(app, [h.KEYS.escape]);
});

test('the footer groups the digits of a long chapter\'s word count', async () => {
  await h.openDocument(app, 'long.md');
  assert.equal(await js('return document.getElementById("footer-words").textContent;'), '30,433 words');
});
