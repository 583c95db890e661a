// The footer as the writer sees it: at 800×600 and with four panes the last
// line and the line being typed stay above the footer and its status line,
// and the footer hides what scrolls beneath it instead of writing over it.
// The text column is as wide as its pane allows up to 75ch, centred, whatever
// its text holds. A notice or alert above the footer ends the panes above it.
// The open palette blurs what lies behind it; the web process paints on the
// CPU where GL is software. Preferences keeps Cancel and Save in view at 800×600.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startApp } from './support/app.js';
import { THEMES, keepScreenshot, over, overlaps, parseColour, pixel, screenshot, setTheme, settle } from './support/screen.js';
import * as h from './support/page.js';
import { webProcesses } from '../../bench/page/launch.mjs';

let app;
const js = (script, ...args) => h.js(app, script, ...args);
const chapter = (n) => `# Chapter ${n}\n\n` + Array.from({ length: 60 }, (_, i) => `Paragraph ${i + 1} of chapter ${n}.`).join('\n\n') + '\n';
const NAMES = ['one.md', 'two.md', 'three.md', 'four.md'];

before(async () => {
  app = await startApp();
  const folder = h.makeFolder(app, 'Layout', Object.fromEntries(NAMES.map((n, i) => [n, chapter(i + 1)])));
  await h.openFolder(app, folder);
  await app.session.command('POST', '/window/rect', { width: 800, height: 600 });
  await h.waitFor('the 800×600 window', async () => (await js('return window.outerWidth;')) === 800, 5000);
  await h.openDocument(app, NAMES[0]);
});

after(async () => {
  await app?.close();
});

// The boxes that matter, in client coordinates, for the pane `index`.
const LAYOUT = `
  const pane = document.querySelectorAll('#editor-container .editor-pane')[arguments[0]];
  const view = pane.querySelector('.cm-content').cmTile.root.view;
  const box = (r) => r && { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  const footer = document.querySelector('.app-footer');
  const status = document.getElementById('footer-status');
  const lines = pane.querySelectorAll('.cm-line');
  const caret = view.hasFocus ? view.coordsAtPos(view.state.selection.main.head) : null;
  return {
    footer: box(footer.getBoundingClientRect()),
    footerBackground: getComputedStyle(footer).backgroundColor,
    status: status.hidden ? null : box(status.getBoundingClientRect()),
    scroller: box(view.scrollDOM.getBoundingClientRect()),
    lastLine: box(lines[lines.length - 1].getBoundingClientRect()),
    atEnd: view.state.selection.main.head === view.state.doc.length,
    caret: box(caret),
    height: window.innerHeight,
  };`;

const layout = (index) => js(LAYOUT, index);

// Types at the end of the pane's document, as a writer adding to it does.
async function typeAtEnd(index, text) {
  await js(`const pane = document.querySelectorAll('#editor-container .editor-pane')[arguments[0]];
    pane.querySelector('.cm-content').focus(); return true;`, index);
  await h.ctrl(app, h.KEYS.end);
  await h.keys(app, [text]);
  await settle(app);
}

// A status line appears (the local-highlighting toggle reports itself) and
// is looked at while it shows; the toggle is put back afterwards.
async function withStatus(index, look) {
  await h.ctrl(app, 'e', true);
  await h.waitFor('the status line', async () => (await layout(index)).status !== null, 3000);
  try {
    await look(await layout(index));
  } finally {
    await h.ctrl(app, 'e', true);
  }
}

function assertClear(got, where) {
  assert.equal(parseColour(got.footerBackground)[3], 1, `${where}: the footer has an opaque background`);
  assert.ok(got.lastLine.bottom <= got.footer.top, `${where}: the last line (${got.lastLine.bottom}) ends above the footer (${got.footer.top})`);
  assert.ok(got.caret, `${where}: the editor has the caret`);
  assert.ok(!overlaps(got.caret, got.footer), `${where}: the footer does not cover the caret`);
}

test('at 800×600 the last line, the typed line and the caret clear the footer and the status line', async () => {
  assert.equal(await js('return window.outerHeight;'), 600);
  await typeAtEnd(0, 'The end.');
  const got = await layout(0);
  assert.ok(got.atEnd);
  assertClear(got, 'one pane');
  await withStatus(0, (shown) => {
    assert.ok(!overlaps(shown.caret, shown.status), `the status line ${JSON.stringify(shown.status)} does not cover the caret ${JSON.stringify(shown.caret)}`);
  });

  // In the middle of the text: a line that was under the footer, reached by
  // the keyboard and typed on, is scrolled up to clear the footer and the status line.
  await js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    view.scrollDOM.scrollTop = 0; return true;`);
  await settle(app);
  const covered = await js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    const footer = document.querySelector('.app-footer').getBoundingClientRect();
    const r = view.contentDOM.getBoundingClientRect();
    const pos = view.posAtCoords({ x: r.left + 20, y: footer.top + 8 });
    if (pos === null) return null;
    view.focus();
    view.dispatch({ selection: { anchor: view.state.doc.lineAt(pos).to } });
    return pos;`);
  assert.notEqual(covered, null, 'a line lies under the footer before scrolling');
  await h.keys(app, [' And more']);
  await settle(app);
  await withStatus(0, (shown) => {
    assert.ok(shown.caret.bottom <= shown.footer.top, 'the typed line is above the footer');
    assert.ok(!overlaps(shown.caret, shown.status), 'the status line does not cover the caret');
  });
});

// The text column of pane `index` and what it should be: the pane's width
// up to 75ch of the editor's font, centred.
const COLUMN = `
  const pane = document.querySelectorAll('#editor-container .editor-pane')[arguments[0]];
  const content = pane.querySelector('.cm-content');
  const scrollerStyle = getComputedStyle(content.parentElement);
  const outer = content.parentElement.getBoundingClientRect();
  const scroller = { left: outer.left + parseFloat(scrollerStyle.paddingLeft), right: outer.right - parseFloat(scrollerStyle.paddingRight) };
  const style = getComputedStyle(content);
  const probe = document.createElement('div');
  probe.style.cssText = 'position:absolute;visibility:hidden;width:75ch';
  for (const name of ['fontFamily', 'fontSize', 'fontWeight', 'fontStyle']) probe.style[name] = style[name];
  document.body.appendChild(probe);
  const ch75 = probe.getBoundingClientRect().width;
  probe.remove();
  const r = content.getBoundingClientRect();
  return { left: r.left - scroller.left, right: scroller.right - r.right, width: r.width, wanted: Math.min(ch75, scroller.right - scroller.left) };`;

async function assertColumn(index, where) {
  const got = await js(COLUMN, index);
  assert.ok(Math.abs(got.width - got.wanted) <= 1, `${where}: the column is ${got.width}px wide, not ${got.wanted}px`);
  assert.ok(Math.abs(got.left - got.right) <= 1, `${where}: the column is centred (${got.left}px and ${got.right}px either side)`);
}

test('the text column keeps its width and place whether the text is short, long or gone', async () => {
  await assertColumn(0, 'a chapter');
  const view = `const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;`;
  const original = await js(`${view} return view.state.doc.toString();`);
  try {
    // One paragraph far longer than the column, without a space, then none at all.
    await js(`${view} view.dispatch({ changes: { from: 0, insert: 'x'.repeat(3000) + '\\n\\n' + 'word '.repeat(400) + '\\n\\n' } }); return true;`);
    await settle(app);
    await assertColumn(0, 'a long paragraph');
    await js(`${view} view.dispatch({ changes: { from: 0, to: view.state.doc.length } }); return true;`);
    await settle(app);
    await assertColumn(0, 'an empty document');
  } finally {
    await js(`${view} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] } }); return true;`, original);
    await settle(app);
  }
});

test('with four panes, each pane on the bottom row keeps its last line and caret above the footer', async () => {
  for (const name of NAMES.slice(1)) await h.openDocument(app, name, { split: true });
  assert.equal(await js('return document.getElementById("editor-container").classList.contains("grid-4");'), true);
  const bottomRow = await js(`const panes = Array.from(document.querySelectorAll('#editor-container .editor-pane'));
    const lowest = Math.max(...panes.map((p) => p.getBoundingClientRect().bottom));
    return panes.map((p, i) => [i, p.getBoundingClientRect()]).filter(([, r]) => r.bottom === lowest).map(([i]) => i);`);
  assert.equal(bottomRow.length, 2);
  for (const index of bottomRow) {
    await typeAtEnd(index, 'Typed last.');
    const got = await layout(index);
    assert.ok(got.atEnd);
    assertClear(got, `pane ${index + 1} of four`);
    await assertColumn(index, `pane ${index + 1} of four`);
    await withStatus(index, (shown) => {
      assert.ok(!overlaps(shown.caret, shown.status), `pane ${index + 1}: the status line does not cover the caret`);
    });
  }
});

test('a success notice has its own look in every theme, and the panes end above it until it is dismissed', async () => {
  const now = Date.now();
  await js(`localStorage.setItem('mossquill_sprint', JSON.stringify(arguments[0])); return true;`,
    { version: 1, startedAt: now - 60000, endsAt: now - 1000, netWords: 9 });
  await h.reloadPage(app);
  await h.waitFor('the sprint notice', () => js(`return !document.getElementById('footer-alert').hidden
    && document.getElementById('footer-alert-message').textContent === 'Sprint done: 9 words in 1 min';`));
  const LOOK = `const box = document.getElementById('footer-alert');
    const colour = (value) => { const p = document.createElement('span'); p.style.color = value; document.body.append(p);
      const c = getComputedStyle(p).color; p.remove(); return c; };
    return { border: getComputedStyle(box).borderTopColor, success: colour('var(--success)'), danger: colour('var(--danger)'),
      top: box.getBoundingClientRect().top, role: box.getAttribute('role'), height: innerHeight,
      panes: [...document.querySelectorAll('#editor-container .editor-pane')].map((p) => p.getBoundingClientRect().bottom) };`;
  for (const theme of THEMES) {
    await setTheme(app, theme);
    const look = await js(LOOK);
    assert.equal(look.border, look.success, `${theme}: the frame is in the success colour`);
    assert.notEqual(look.border, look.danger, theme);
    assert.equal(look.role, 'status');
    assert.ok(look.panes.length > 0);
    for (const bottom of look.panes) assert.ok(bottom <= look.top, `${theme}: a pane ends at ${bottom}, below the notice's top ${look.top}`);
    if (process.env.E2E_SHOTS) writeFileSync(join(process.env.E2E_SHOTS, `notice-${theme}.png`), (await screenshot(app)).png);
  }
  await js('document.getElementById("footer-alert-dismiss").click(); return true;');
  await settle(app);
  const after = await js(LOOK);
  assert.equal(Math.round(Math.max(...after.panes)), after.height, 'the panes reach the bottom again');
  await setTheme(app, 'dark');
});

test('nothing is drawn over the top of the panes, in any theme', async () => {
  for (const theme of THEMES) {
    await setTheme(app, theme);
    const shot = await screenshot(app);
    const [bg, points] = await js(`const pane = document.querySelector('#editor-container .editor-pane');
      const r = pane.getBoundingClientRect(); const bg = getComputedStyle(pane).backgroundColor;
      return [bg, [[r.left + r.width / 2, r.top + 6], [r.left + r.width / 2, r.top + 26], [r.right - 20, r.top + 16]]];`);
    const want = parseColour(bg);
    for (const [x, y] of points) {
      const got = pixel(shot, Math.round(x * shot.scale), Math.round(y * shot.scale));
      assert.ok(got.every((v, i) => Math.abs(v - want[i]) <= 1), `${theme}: (${x}, ${y}) is ${got}, the pane is ${want}`);
    }
  }
  await setTheme(app, 'dark');
});

test('Read mode draws one rule above the footnotes, in every theme', async () => {
  const view = `const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;`;
  const original = await js(`${view} return view.state.doc.toString();`);
  await js(`${view} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] } }); return true;`,
    'The storm came early.[^1]\n\n[^1]: It always does.\n');
  await h.ctrl(app, 'e');
  try {
    await h.waitFor('the footnotes', () => js('return !!document.querySelector(".editor-pane.active .preview-content .footnotes");'), 5000);
    for (const theme of THEMES) {
      await setTheme(app, theme);
      const rules = await js(`const content = document.querySelector('.editor-pane.active .preview-content');
        const drawn = (e) => e.getClientRects().length > 0 && e.getBoundingClientRect().height > 0;
        const notes = content.querySelector('.footnotes');
        return { hr: [...content.querySelectorAll('hr')].filter(drawn).length,
          border: [getComputedStyle(notes).borderTopStyle, getComputedStyle(notes).borderTopWidth] };`);
      assert.deepEqual(rules, { hr: 0, border: ['solid', '1px'] }, theme);
      if (process.env.E2E_SHOTS) writeFileSync(join(process.env.E2E_SHOTS, `footnotes-${theme}.png`), (await screenshot(app)).png);
    }
  } finally {
    await setTheme(app, 'dark');
    await h.ctrl(app, 'e');
    await js(`${view} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] } }); return true;`, original);
  }
});

// How much the luminance changes from each pixel to the next across a box of
// the screenshot: sharp text changes a lot, blurred text little.
function edgeEnergy(shot, box) {
  const lum = (x, y) => {
    const [r, g, b] = pixel(shot, x, y);
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  let sum = 0;
  for (let y = Math.round(box.top * shot.scale); y < Math.round(box.bottom * shot.scale); y++)
    for (let x = Math.round(box.left * shot.scale); x < Math.round(box.right * shot.scale) - 1; x++)
      sum += Math.abs(lum(x + 1, y) - lum(x, y));
  return sum;
}

test('the open palette blurs the prose behind it, not only dims it, in every theme', async () => {
  // The starts of the first pane's lines, to the left of the palette's box.
  const paletteBox = async () => {
    await h.openPaletteByKey(app);
    await settle(app);
    return js(`const pane = document.querySelector('#editor-container .editor-pane');
      const content = pane.querySelector('.cm-content').getBoundingClientRect();
      const shown = pane.querySelector('.cm-scroller').getBoundingClientRect();
      const footer = document.querySelector('.app-footer').getBoundingClientRect();
      const palette = document.querySelector('.palette').getBoundingClientRect();
      return { left: content.left, right: palette.left - 2, top: Math.max(palette.top, shown.top),
        bottom: Math.min(palette.bottom, shown.bottom, footer.top) };`);
  };
  const close = async () => {
    await h.keys(app, [h.KEYS.escape]);
    await settle(app);
  };
  for (const theme of THEMES) {
    await setTheme(app, theme);
    await js(`const view = document.querySelector('#editor-container .editor-pane .cm-content').cmTile.root.view;
      view.scrollDOM.scrollTop = 0; return true;`);
    const box = await paletteBox();
    await close();
    assert.ok(box.right - box.left >= 20 && box.bottom - box.top >= 40, `${theme}: text beside the palette ${JSON.stringify(box)}`);
    const sharp = edgeEnergy(await screenshot(app), box);
    assert.ok(sharp > 0, `${theme}: there is text beside the palette to measure`);
    await h.openPaletteByKey(app);
    try {
      await settle(app);
      const shot = await screenshot(app);
      const behind = edgeEnergy(shot, box);
      // The overlay's dim alone keeps 40% of the edges; its blur leaves far fewer.
      assert.ok(behind < sharp * 0.25, `${theme}: the prose behind the palette keeps ${(behind / sharp).toFixed(2)} of its edges `
        + `(${keepScreenshot(shot, `palette-backdrop-${theme}`)})`);
    } finally {
      await close();
    }
  }
  await setTheme(app, 'dark');
});

test('where GL is software the web process paints its layers on the CPU, and with a GPU through it', () => {
  let gpu = false;
  try {
    gpu = readdirSync('/dev/dri').some((name) => {
      if (!name.startsWith('renderD')) return false;
      try {
        accessSync(join('/dev/dri', name), constants.R_OK | constants.W_OK);
        return true;
      } catch {
        return false;
      }
    });
  } catch {
    // no GPU nodes at all
  }
  const forced = process.env.LIBGL_ALWAYS_SOFTWARE;
  const software = !gpu || (!!forced && !['0', 'n', 'no', 'f', 'false'].includes(forced.toLowerCase()));
  const preset = process.env.WEBKIT_SKIA_ENABLE_CPU_RENDERING;
  const pids = webProcesses(app.driver.pid);
  assert.ok(pids.length > 0, 'the app has a web process');
  for (const pid of pids) {
    const environ = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
    const value = environ.find((e) => e.startsWith('WEBKIT_SKIA_ENABLE_CPU_RENDERING='))?.split('=')[1];
    assert.equal(value, preset ?? (software ? '1' : undefined), `web process ${pid}`);
  }
});

test('at 800×600 Preferences keeps Cancel and Save in view on every tab, in every theme', async () => {
  await h.menu(app, 'preferences');
  await h.waitFor('Preferences', () => js('return document.getElementById("settings-overlay").classList.contains("active");'), 5000);
  for (const theme of THEMES) {
    await setTheme(app, theme);
    for (const tab of ['theme', 'editor', 'files', 'ai']) {
      await js('document.getElementById("settings-tab-" + arguments[0]).click(); return true;', tab);
      await settle(app);
      const seen = await js(`const modal = document.querySelector('#settings-overlay .settings-modal').getBoundingClientRect();
        return ['settings-cancel', 'settings-save'].map((id) => {
          const b = document.getElementById(id);
          const r = b.getBoundingClientRect();
          return { id, top: r.top, bottom: r.bottom, left: r.left, right: r.right, modalBottom: modal.bottom, height: innerHeight,
            hit: document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b,
            face: getComputedStyle(b).backgroundColor, behind: getComputedStyle(b.closest('.settings-modal')).backgroundColor };
        });`);
      const image = await screenshot(app);
      keepScreenshot(image, `preferences-${tab}-${theme}`);
      for (const b of seen) {
        const where = `${theme}, ${tab} tab, ${b.id}`;
        assert.ok(b.top >= 0 && b.bottom <= b.height && b.bottom <= b.modalBottom, `${where}: in view (${b.top}–${b.bottom} of ${b.height})`);
        assert.ok(b.hit, `${where}: nothing covers it`);
        // The button is painted where it is: its face, not the dialog, at its middle.
        const p = pixel(image, Math.round((b.left + b.right) / 2 * image.scale), Math.round((b.top + 3) * image.scale));
        const painted = over(parseColour(b.face), parseColour(b.behind));
        assert.ok(Math.hypot(p[0] - painted[0], p[1] - painted[1], p[2] - painted[2]) < 60, `${where}: painted (${p} against ${painted})`);
      }
    }
  }
  await js('document.getElementById("settings-cancel").click(); return true;');
  await h.waitFor('Preferences closed', () => js('return !document.getElementById("settings-overlay").classList.contains("active");'), 5000);
  await setTheme(app, 'dark');
});
