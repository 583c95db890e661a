// Every checkbox of the page, checked and unchecked, in the three themes, as
// the writer sees it: an unchecked box shows the dialog through it and a
// checked one is filled, so the two never look alike. The boxes are those of
// Replace in Workspace (its options, files and matches) and of Compile (its
// chapters); the page has no radio buttons. Replace keeps its buttons in view
// at the default 800×600 window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startApp } from './support/app.js';
import { THEMES, setTheme, settle, screenshot, pixel, parseColour, keepScreenshot } from './support/screen.js';
import * as h from './support/page.js';

let app;
const js = (script, ...args) => h.js(app, script, ...args);

before(async () => {
  app = await startApp();
  const folder = h.makeFolder(app, 'Boxes', { 'one.md': '# One\n\nAnna met Anna.\n', 'two.md': '# Two\n\nAnna again.\n' });
  await h.openFolder(app, folder);
  await h.openDocument(app, 'one.md');
});

after(async () => {
  await app?.close();
});

// Sets the boxes matching `selector` to `states` in order, as a click would.
async function setBoxes(selector, states) {
  await js(`const boxes = Array.from(document.querySelectorAll(arguments[0]));
    arguments[1].forEach((on, i) => { if (boxes[i] && boxes[i].checked !== on) boxes[i].click(); });
    document.activeElement && document.activeElement.blur && document.activeElement.blur();
    return true;`, selector, states);
}

// A mixed box (a file with some of its matches chosen) counts as checked: it
// is filled, with a bar. The mean colour inside each box (its middle half, away from the border) and
// the dialog's background beside it, in image pixels.
async function looks(selector) {
  // Boxes scrolled out of a list's view are left out: the writer does not see them.
  const boxes = await js(`return Array.from(document.querySelectorAll(arguments[0])).filter((b) => {
    const r = b.getBoundingClientRect();
    return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b;
  }).map((b) => {
    const r = b.getBoundingClientRect();
    return { checked: b.checked || b.indeterminate, left: r.left, top: r.top, width: r.width, height: r.height,
      behind: getComputedStyle(b.closest('.settings-modal')).backgroundColor };
  });`, selector);
  const image = await screenshot(app);
  return { image, boxes: boxes.map((b) => {
    const s = image.scale;
    let sum = [0, 0, 0];
    let n = 0;
    for (let y = Math.round((b.top + b.height / 4) * s); y < Math.round((b.top + b.height * 3 / 4) * s); y++) {
      for (let x = Math.round((b.left + b.width / 4) * s); x < Math.round((b.left + b.width * 3 / 4) * s); x++) {
        const p = pixel(image, x, y);
        sum = sum.map((v, i) => v + p[i]);
        n++;
      }
    }
    return { checked: b.checked, inside: sum.map((v) => v / n), behind: parseColour(b.behind).slice(0, 3), size: [b.width, b.height] };
  }) };
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

function assertBoxes(found, where) {
  const checked = found.filter((b) => b.checked);
  const unchecked = found.filter((b) => !b.checked);
  assert.ok(checked.length > 0 && unchecked.length > 0, `${where}: both kinds of box are on screen`);
  for (const box of found) assert.ok(box.size[0] >= 12 && box.size[1] >= 12, `${where}: a box is at least 12 px (${box.size})`);
  for (const box of unchecked) {
    assert.ok(distance(box.inside, box.behind) < 40,
      `${where}: an unchecked box shows the dialog through it (inside ${box.inside.map(Math.round)}, dialog ${box.behind})`);
  }
  for (const box of checked) {
    assert.ok(distance(box.inside, box.behind) > 80,
      `${where}: a checked box is filled (inside ${box.inside.map(Math.round)}, dialog ${box.behind})`);
  }
}

test('Replace in Workspace: its option, file and match boxes, checked and unchecked, in every theme', async () => {
  await js('document.querySelector(".editor-pane.active .cm-content").focus(); return true;');
  await h.keys(app, [{ down: h.KEYS.ctrl }, { down: h.KEYS.shift }, 'H', { up: h.KEYS.shift }, { up: h.KEYS.ctrl }]);
  await h.waitFor('the Replace dialog', () => js('return !!document.querySelector(".replace-overlay.active");'));
  await setBoxes('#replace-case, #replace-word', [true, false]);
  await js(`const find = document.getElementById('replace-find');
    find.value = 'Anna'; find.dispatchEvent(new Event('input', { bubbles: true }));
    document.getElementById('replace-with').value = 'Hannah';
    document.getElementById('replace-preview').click(); return true;`);
  await h.waitFor('the preview', () => js('return document.querySelectorAll(".replace-results input[type=checkbox]").length >= 5;'), 10000);
  await setBoxes('.replace-results li input[type="checkbox"]', [true, false, true]);
  for (const theme of THEMES) {
    await setTheme(app, theme);
    await settle(app);
    const { image, boxes } = await looks('.replace-overlay.active input[type="checkbox"]');
    keepScreenshot(image, `checkboxes-replace-${theme}`);
    assertBoxes(boxes, `${theme} Replace`);
    // The list scrolls in the default window; the dialog's buttons stay in view below it.
    for (const id of ['replace-close', 'replace-apply']) {
      const seen = await js(`const b = document.getElementById(arguments[0]); const r = b.getBoundingClientRect();
        const box = b.closest('.settings-modal').getBoundingClientRect();
        return { bottom: r.bottom, edge: Math.min(innerHeight, box.bottom),
          hit: document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b };`, id);
      assert.ok(seen.hit && seen.bottom <= seen.edge, `${theme}: ${id} is in view (its bottom ${seen.bottom}, the dialog's ${seen.edge})`);
    }
  }
  await js('document.getElementById("replace-close").click(); return true;');
  await h.waitFor('the Replace dialog closed', () => js('return !document.querySelector(".replace-overlay.active");'));
});

test('Compile: its chapter boxes, checked and unchecked, in every theme', async () => {
  await h.runPaletteEntry(app, '>Compile Workspace', 'Compile Workspace');
  await h.waitFor('the chapters', () => js('return document.querySelectorAll(".compilation-chapters input[type=checkbox]").length === 2;'), 10000);
  await setBoxes('.compilation-chapters input[type="checkbox"]', [true, false]);
  for (const theme of THEMES) {
    await setTheme(app, theme);
    await settle(app);
    const { image, boxes } = await looks('.compilation-chapters input[type="checkbox"]');
    keepScreenshot(image, `checkboxes-compile-${theme}`);
    assertBoxes(boxes, `${theme} Compile`);
  }
});
