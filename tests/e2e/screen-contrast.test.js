// Contrast of the text a writer reads, in each theme, against what it is
// drawn on (WCAG AA, 4.5:1): the prose, the footer and its status line and
// alert, the palette, Preferences and its controls, dialog buttons and forms,
// the grammar tooltip, and the rows of the history lists.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startApp } from './support/app.js';
import { THEMES, setTheme, parseColour, over, contrast, screenshot, pixel } from './support/screen.js';
import * as h from './support/page.js';

let app;
const js = (script, ...args) => h.js(app, script, ...args);

before(async () => {
  app = await startApp();
  const folder = h.makeFolder(app, 'Contrast', { 'draft.md': 'Some prose to read.\n' });
  await h.openFolder(app, folder);
  await h.openDocument(app, 'draft.md');
  // Parts that only exist while a dialog or tooltip is open are made with the
  // classes those build, inside #app where the real ones go.
  await js(`const fixture = document.createElement('div');
    fixture.id = 'contrast-fixture';
    fixture.innerHTML = '<section class="quick-capture-dialog"><label for="qc">Note</label><textarea id="qc">A thought</textarea></section>'
      + '<section class="save-conflict-dialog"><p>Changed on disk</p><button type="button">Keep mine</button><button type="button" class="danger">Discard</button></section>'
      + '<div class="cm-tooltip"><div class="grammar-tooltip"><p class="grammar-message">Use <code>en route</code>.</p>'
      + '<div class="grammar-actions"><button type="button" class="grammar-suggestion">en route</button></div></div></div>'
      + '<div class="settings-modal"><article class="history-entry"><div class="history-entry-details"><strong>draft.md</strong><span>Moved 1 Jan 2026</span></div>'
      + '<div class="history-entry-actions"><button type="button">Restore</button></div></article>'
      + '<p class="settings-error">Failed</p><p class="settings-error is-success">Saved</p><p class="field-hint">Hint</p></div>';
    document.getElementById('app').appendChild(fixture);
    const status = document.getElementById('footer-status');
    status.textContent = 'Saved';
    document.getElementById('footer-alert-message').textContent = 'A problem';
    return true;`);
});

after(async () => {
  await app?.close();
});

const TEXTS = [
  ['prose', '.editor-pane.active .cm-line'],
  ['footer file name', '#footer-filename'],
  ['footer word count', '#footer-words'],
  ['footer modes', '#footer-modes'],
  ['status line', '#footer-status'],
  ['alert', '#footer-alert-message'],
  ['alert button', '#footer-alert-dismiss'],
  ['palette input', '#palette-input'],
  ['palette footer', '.palette-footer'],
  ['Preferences title', '#settings-title'],
  ['active tab', '.settings-tab.active'],
  ['other tab', '.settings-tab:not(.active)'],
  ['field label', '.settings-field label'],
  ['select', '#pref-theme'],
  ['select option', '#pref-theme option'],
  ['dialog button', '#settings-cancel'],
  ['Save button', '#settings-save'],
  ['primary button', '#report-copy'],
  ['Quick Capture label', '#contrast-fixture .quick-capture-dialog label'],
  ['Quick Capture note', '#contrast-fixture .quick-capture-dialog textarea'],
  ['save-conflict text', '#contrast-fixture .save-conflict-dialog p'],
  ['save-conflict button', '#contrast-fixture .save-conflict-dialog button'],
  ['save-conflict danger button', '#contrast-fixture .save-conflict-dialog .danger'],
  ['grammar message', '#contrast-fixture .grammar-message'],
  ['grammar code', '#contrast-fixture .grammar-message code'],
  ['grammar button', '#contrast-fixture .grammar-suggestion'],
  ['history row name', '#contrast-fixture .history-entry-details strong'],
  ['history row date', '#contrast-fixture .history-entry-details span'],
  ['history row button', '#contrast-fixture .history-entry button'],
  ['error text', '#contrast-fixture .settings-error:not(.is-success)'],
  ['success text', '#contrast-fixture .settings-error.is-success'],
  ['hint text', '#contrast-fixture .field-hint'],
];

// Each text's colour, and the backgrounds it is drawn on from its element up
// to the first opaque one.
const READ = `return arguments[0].map(([name, selector]) => {
  const el = document.querySelector(selector);
  if (!el) return { name, missing: selector };
  const layers = [];
  for (let e = el; e; e = e.parentElement) {
    const bg = getComputedStyle(e).backgroundColor;
    layers.push(bg);
    if (/^rgb\\(/.test(bg)) break;
  }
  return { name, colour: getComputedStyle(el).color, layers };
});`;

test('text colours meet 4.5:1 against their backgrounds in every theme', async () => {
  const failures = [];
  for (const theme of THEMES) {
    await setTheme(app, theme);
    for (const row of await js(READ, TEXTS)) {
      assert.ok(!row.missing, `${row.name}: no element ${row.missing}`);
      const layers = row.layers.map(parseColour);
      let background = layers[layers.length - 1].slice(0, 3);
      assert.equal(layers[layers.length - 1][3], 1, `${row.name} in ${theme} is drawn on an opaque background`);
      for (let i = layers.length - 2; i >= 0; i--) background = over(layers[i], background);
      const ratio = contrast(parseColour(row.colour).slice(0, 3), background);
      if (ratio < 4.5) failures.push(`${theme} ${row.name}: ${ratio.toFixed(2)} (${row.colour} on ${background.map(Math.round)})`);
    }
  }
  assert.deepEqual(failures, []);
});

// Computed styles cannot tell a select drawn by the toolkit (light under every
// theme) from one drawn by the page; the screenshot can.
test('the Preferences selects are drawn in the theme colours', async () => {
  await h.menu(app, 'preferences');
  await h.waitFor('Preferences', () => js('return document.getElementById("settings-overlay").classList.contains("active");'), 5000);
  try {
    for (const theme of THEMES) {
      await setTheme(app, theme);
      const got = await js(`const select = document.getElementById('pref-theme');
        const r = select.getBoundingClientRect();
        const modal = select.closest('.settings-modal');
        return { box: { left: r.left, top: r.top, bottom: r.bottom }, own: getComputedStyle(select).backgroundColor,
          under: getComputedStyle(modal).backgroundColor };`);
      const expected = over(parseColour(got.own), parseColour(got.under).slice(0, 3));
      const image = await screenshot(app);
      // Inside the left padding, clear of the border and the text.
      const y = Math.round(((got.box.top + got.box.bottom) / 2) * image.scale);
      const off = [];
      for (let x = Math.round((got.box.left + 3) * image.scale); x < Math.round((got.box.left + 7) * image.scale); x++) {
        const p = pixel(image, x, y);
        if (Math.max(...p.map((v, i) => Math.abs(v - expected[i]))) > 12) off.push(p);
      }
      assert.deepEqual(off, [], `select in ${theme} is drawn on ${expected.map(Math.round)}`);
    }
  } finally {
    await h.keys(app, [h.KEYS.escape]);
  }
});
