// The page core in the real app: pane rules, autosave timing, conflicts,
// the session across a reload, Read mode images, palette search and smart
// quotes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { startApp } from './support/app.js';
import * as h from './support/page.js';

let app;
let folder;
// How long after the last change the page saves.
const AUTOSAVE_DELAY_MS = 1000;
const js = (script, ...args) => h.js(app, script, ...args);
const status = () => h.statusText(app);
// The active editor's text: from the editor's state where the component lets
// us reach it (Clean mode hides marks on screen), else as shown.
const activeText = () => js(`
  const c = document.querySelector('.editor-pane.active .cm-content');
  if (!c) return null;
  const view = c.cmTile && c.cmTile.root && c.cmTile.root.view;
  return view ? view.state.doc.toString() : c.innerText.replace(/\\u00a0/g, ' ').replace(/\\n$/, '');`);

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function png(width, height) {
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'ascii');
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const rows = Buffer.alloc(height * (1 + width * 4), 0x80);
  for (let y = 0; y < height; y++) rows[y * (1 + width * 4)] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

async function markLastKey() {
  await js(`
    if (!window.__e2eLastKey) {
      window.__e2eLastKey = 0;
      window.addEventListener('keydown', () => { window.__e2eLastKey = performance.now(); }, true);
    }
    return true;`);
}

before(async () => {
  app = await startApp();
  folder = h.makeFolder(app, 'Novel', {
    'a.md': '# Alpha\n\nThe first chapter.\n',
    'b.md': 'Second document.\n',
    'c.md': '![c](images/cover%20art.png)\n\n![r](https://example.com/r.png)\n',
    'quotes.md': '',
    'search.md': 'Find the word abcdef here.\n',
  });
  mkdirSync(join(folder, 'images'), { recursive: true });
  writeFileSync(join(folder, 'images', 'cover art.png'), png(2, 2));
  await h.openFolder(app, folder);
  await h.recordCalls(app);
  await markLastKey();
});

after(async () => {
  await app?.close();
});

test('a document opened in a second pane is a read-only preview; a fifth pane is refused', async () => {
  await h.openDocument(app, 'a.md');
  await h.openDocument(app, 'a.md', { split: true });
  const panes = await js(`return Array.from(document.querySelectorAll('#editor-container .editor-pane')).map((p) => ({
    editor: !!p.querySelector('.cm-editor'), preview: !!p.querySelector('.markdown-preview'), active: p.classList.contains('active') }));`);
  assert.deepEqual(panes.map((p) => [p.editor, p.preview]), [[true, false], [false, true]]);
  assert.equal(await status(), 'This file is already editable in another pane; opened a read-only preview.');
  await h.openDocument(app, 'b.md', { split: true });
  await h.openDocument(app, 'c.md', { split: true });
  await h.openPaletteByKey(app);
  await h.typeInPalette(app, 'search.md');
  await h.waitFor('search.md in the palette', () => js(`const first = document.querySelector('#palette-results .palette-item.selected');
    return !!first && first.textContent.startsWith('search.md');`));
  await h.keys(app, [{ down: h.KEYS.shift }, h.KEYS.enter, { up: h.KEYS.shift }]);
  await h.waitFor('the four-pane message', async () => (await status()) === 'All four panes are open. Close a pane before opening a document alongside.');
  assert.equal(await js('return document.querySelectorAll("#editor-container .editor-pane").length;'), 4);
  await h.keys(app, [h.KEYS.escape]);
});

test('three panes come back after a reload with the active pane and carets', async () => {
  // Close the fourth pane (c.md) with Ctrl+W; pane three (b.md) is then the one to check.
  await h.ctrl(app, 'w');
  await h.waitFor('three panes', () => js('return document.querySelectorAll("#editor-container .editor-pane").length === 3;'));
  await js(`document.querySelectorAll('#editor-container .editor-pane')[2].querySelector('.cm-content').focus(); return true;`);
  await h.ctrl(app, h.KEYS.end);
  await h.keys(app, ['\uE012', '\uE012']);
  const length = 'Second document.\n'.length;
  const stored = async () => JSON.parse(await js('return localStorage.getItem("session_" + arguments[0]);', folder));
  const before = await h.waitFor('the session stored with the caret', async () => {
    const session = await stored();
    return session?.panes?.[2]?.selection?.head === length - 2 && session;
  });
  await h.reloadPage(app);
  await h.waitFor('three panes after the reload', () => js('return document.querySelectorAll("#editor-container .editor-pane").length === 3;'));
  await h.waitFor('the caret back in b.md', () => js(`const view = document.querySelector('.editor-pane.active .cm-content')?.cmTile?.root.view;
    return !!view && view.state.selection.main.head === arguments[0];`, length - 2));
  const after = await stored();
  assert.deepEqual(after.panes.map((p) => [p.file, p.preview]), [['a.md', false], ['a.md', true], ['b.md', false]]);
  assert.equal(after.activeIndex, 2);
  assert.equal(before.activeIndex, 2);
  assert.deepEqual(after.panes[2].selection, { anchor: length - 2, head: length - 2 });
  assert.equal(await js('return document.getElementById("footer-filename").textContent;'), 'b.md');
  await h.recordCalls(app);
  await markLastKey();
});

test('typing every 100 ms for 5 s saves nothing; once the keys stop, exactly one save writes the whole text', async () => {
  await h.focusEditorEnd(app);
  await h.clearCalls(app);
  const sequence = [];
  for (let i = 0; i < 50; i++) sequence.push('x', 100);
  await h.keys(app, sequence);
  assert.equal((await h.calls(app, 'save_file_with_revision')).length, 0);
  await h.waitFor('the save', async () => (await h.calls(app, 'save_file_with_revision')).length > 0, 4000);
  // Every autosave timer the keys set has fired by now, however slow the machine.
  await h.pageTimersPast(app, AUTOSAVE_DELAY_MS);
  const saves = await h.calls(app, 'save_file_with_revision');
  // How long after the last key the save comes is the fake-timer test's (saving-autosave).
  assert.equal(saves.length, 1);
  assert.equal(readFileSync(join(folder, 'b.md'), 'utf8'), 'Second document.\n' + 'x'.repeat(50));
});

test('a change on disk leads to the conflict dialog; Reload shows the disk text, Overwrite writes the editor text', async () => {
  const path = join(folder, 'b.md');
  appendFileSync(path, 'x\n');
  await h.keys(app, ['y']);
  await h.waitFor('the conflict dialog', () => js('return !!document.querySelector(".save-conflict-overlay");'), 5000);
  assert.equal(await js('return document.getElementById("save-conflict-title").textContent;'), 'This file changed on disk');
  await js('document.querySelector(\'.save-conflict-overlay [data-resolution="reload"]\').click(); return true;');
  const flat = (text) => (text ?? '').replace(/\n/g, '');
  await h.waitFor('the disk text', async () => flat(await activeText()) === flat(readFileSync(path, 'utf8')));
  appendFileSync(path, 'z\n');
  await h.focusEditorEnd(app);
  await h.keys(app, ['w']);
  await h.waitFor('the conflict dialog again', () => js('return !!document.querySelector(".save-conflict-overlay");'), 5000);
  await js('document.querySelector(\'.save-conflict-overlay [data-resolution="overwrite"]\').click(); return true;');
  await h.waitFor('the editor text on disk', () => readFileSync(path, 'utf8').endsWith('x\nw'));
  assert.ok(!readFileSync(path, 'utf8').includes('z'));
});

test('Overwrite after Compare closes the comparison bar and keeps the disk text in the history', async () => {
  const path = join(folder, 'b.md');
  appendFileSync(path, 'theirs\n');
  const theirs = readFileSync(path, 'utf8');
  await h.focusEditorEnd(app);
  await h.keys(app, ['v']);
  await h.waitFor('the conflict dialog', () => js('return !!document.querySelector(".save-conflict-overlay");'), 5000);
  await js('document.querySelector(\'.save-conflict-overlay [data-resolution="compare"]\').click(); return true;');
  const bar = () => js('return !!document.querySelector(".editor-pane.active .cm-compare-bar");');
  await h.waitFor('the comparison bar', bar, 5000);
  await h.focusEditorEnd(app);
  await h.keys(app, ['u']);
  await h.waitFor('the conflict dialog again', () => js('return !!document.querySelector(".save-conflict-overlay");'), 5000);
  await js('document.querySelector(\'.save-conflict-overlay [data-resolution="overwrite"]\').click(); return true;');
  await h.waitFor('the editor text on disk', () => readFileSync(path, 'utf8').endsWith('vu'));
  await h.waitFor('the comparison bar gone', async () => !(await bar()), 5000);
  const history = join(folder, '.mossquill', 'history.git');
  const ids = execFileSync('git', ['--git-dir', history, 'rev-list', 'HEAD', '--', 'b.md'], { encoding: 'utf8' })
    .trim().split('\n');
  const versions = ids.map((id) => execFileSync('git', ['--git-dir', history, 'show', `${id}:b.md`], { encoding: 'utf8' }));
  assert.ok(versions.includes(theirs), 'the disk version is in the history');
});

test('Read mode shows a folder image from a data address and a remote image as a link', async () => {
  await h.openDocument(app, 'c.md');
  await h.menu(app, 'read_mode');
  const src = await h.waitFor('the image', () => js(`
    const img = document.querySelector('.editor-pane.active .markdown-preview img.asset-image');
    return img && img.getAttribute('src');`));
  assert.match(src, /^data:image\/png;base64,/);
  assert.equal(await js('return document.querySelector(".editor-pane.active .markdown-preview img.asset-image").alt;'), 'c');
  assert.equal(await js('return document.querySelector(".editor-pane.active a.remote-image").textContent;'), 'Remote image: example.com');
  await h.menu(app, 'read_mode');
});

test('">" lists the catalogue; a search after it calls search_files once, 200 ms after the last key', async () => {
  await h.openPaletteByKey(app);
  await h.keys(app, ['>']);
  await h.waitFor('the catalogue', () => js('return document.querySelectorAll("#palette-results .palette-item").length === 56;'));
  await h.clearCalls(app);
  await h.keys(app, ['search', 30, ' ', 30, 'a', 50, 'b', 50, 'c', 50, 'd']);
  const lastKey = await js('return window.__e2eLastKey;');
  await h.waitFor('the result', () => js('return !!document.querySelector(".search-result-location");'), 5000);
  const searches = await h.calls(app, 'search_files');
  assert.equal(searches.length, 1);
  assert.equal(searches[0].args.query, 'abcd');
  assert.ok(searches[0].at - lastKey >= 195, `sent ${Math.round(searches[0].at - lastKey)} ms after the last key`);
  assert.equal(await js('return document.querySelector(".search-result-location").textContent;'), 'search.md:1');
  await h.keys(app, [h.KEYS.escape]);
});

test('smart quotes: “ at a line start, ” after a letter, plain inside code; one undo gives the plain quote', async () => {
  await h.openDocument(app, 'quotes.md');
  await h.focusEditorEnd(app);
  await h.keys(app, ['"', 'H', 'i', '"', ' ', '`', 'c', '"', '`']);
  await h.waitFor('the typed line', async () => (await activeText()) === '“Hi” `c"`', 5000)
    .catch(async (error) => { error.message += ' ' + JSON.stringify(await activeText()); throw error; });
  await h.ctrl(app, h.KEYS.end);
  await h.keys(app, [' ', '"']);
  assert.equal(await activeText(), '“Hi” `c"` “');
  await h.ctrl(app, 'z');
  assert.equal(await activeText(), '“Hi” `c"` "');
});

// Root writes through permission bits, so the folder is made immutable instead
// (where the file system has the attribute); the atomic save can then create
// no temporary file in it.
function lockFolder(path) {
  try {
    execFileSync('chattr', ['+i', path], { stdio: 'ignore' });
  } catch {
    return false;
  }
  try {
    writeFileSync(join(path, '.probe'), 'x');
    rmSync(join(path, '.probe'));
    execFileSync('chattr', ['-i', path], { stdio: 'ignore' });
    return false;
  } catch {
    return true;
  }
}

// Quit and the window's close button reach the page as this event (the
// windows test follows the menu's Quit to it).
const quit = () => js("window.__mossquillReceive('mossquill:close-requested', 'null'); return true;").catch(() => undefined);

test('closing with a save that fails keeps the window open; after the fix it saves and exits 0', async (t) => {
  await h.openDocument(app, 'b.md');
  await h.focusEditorEnd(app);
  if (!lockFolder(folder)) {
    t.skip('this file system cannot make the folder unwritable for this user');
    return;
  }
  const saved = readFileSync(join(folder, 'b.md'), 'utf8');
  try {
    await h.keys(app, [' ', 'm', 'o', 'r', 'e']);
    await quit();
    await h.waitFor('the close failure', async () => (await js('return document.body.innerText;')).includes('Could not close mossquill: '), 10000);
    assert.equal((await app.session.windowHandles()).length, 1);
    assert.equal(readFileSync(join(folder, 'b.md'), 'utf8'), saved);
  } finally {
    execFileSync('chattr', ['-i', folder], { stdio: 'ignore' });
  }
  await quit();
  await h.waitFor('the exit', () => app.nativeLog().find((l) => l.action === 'exit'), 15000);
  assert.deepEqual(app.nativeLog().filter((l) => l.action === 'exit'), [{ action: 'exit', code: '0' }]);
  assert.equal(readFileSync(join(folder, 'b.md'), 'utf8'), saved + ' more');
});
