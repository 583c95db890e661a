// Version History, Recently Deleted, Quick Capture and the proposal inbox in
// the real app: checkpoints in the history repository, comparison, restore as
// a copy, the move to Recently Deleted through the native confirmation box and
// back, a capture through the system-wide shortcut, and the silent inbox.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startApp, waitFor } from './support/app.js';
import * as h from './support/page.js';
import { THEMES, keepScreenshot, screenshot, setTheme } from './support/screen.js';

// Ctrl+End puts the caret after the file's final line break.
const CHECKPOINT_TEXT = 'Once upon a time.\n The end.';
const { KEYS } = h;
const INBOX_SCAN_PAUSE_MS = 1000;

let app;
let folder;
const js = (script, ...args) => app.session.execute(script, ...args);
const status = () => h.statusText(app);
const activeText = () => js('const c = document.querySelector(".editor-pane.active .cm-content"); return c ? c.innerText.replace(/\\u00a0/g, " ") : null;');
const paneFiles = () => js(`return JSON.parse(localStorage.getItem("session_" + arguments[0]) || '{"panes":[]}').panes.map((p) => p.file);`, folder);

const keys = (sequence) => h.keys(app, sequence);
// The menu route: what a native menu choice delivers to the page.
const menu = (id) => h.menu(app, id);
const reloadPage = () => h.reloadPage(app);
const palette = (query) => h.palette(app, query);
const openDocument = (name) => h.openDocument(app, name);

async function typeAtEnd(text) {
  await js('document.querySelector(".editor-pane.active .cm-content").focus(); return true;');
  await keys([{ down: KEYS.ctrl }, KEYS.end, { up: KEYS.ctrl }, text]);
}

async function openHistory() {
  await menu('history');
  await waitFor('the version list', () => js(`const list = document.getElementById('history-list');
    return document.getElementById('history-overlay').classList.contains('active') && list.textContent !== 'Loading…'
      && list.textContent !== '';`)).catch(async (error) => {
    error.message += ' ' + JSON.stringify(await js(`return [document.getElementById('history-overlay').className,
      document.getElementById('history-list').textContent, document.getElementById('footer-status').textContent,
      document.getElementById('footer-alert-message').textContent];`));
    throw error;
  });
}

const historyRows = () => js(`return Array.from(document.querySelectorAll('#history-list article.history-entry'))
  .map((a) => [a.querySelector('strong').textContent, a.querySelector('span').textContent]);`);

function gitLog() {
  return execFileSync('git', ['--git-dir', join(folder, '.mossquill', 'history.git'), 'log', '--format=%s'], { encoding: 'utf8' });
}

before(async () => {
  app = await startApp({ dialogs: { message: [0] } });
  folder = join(app.profile.dir, 'Novel');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'chapter.md'), 'Once upon a time.\n');
  writeFileSync(join(folder, 'scene.md'), 'A scene worth keeping.\n');
  writeFileSync(join(folder, 'Quick Capture.md'), '# Captures\n');
  await js(`localStorage.setItem("mossquill_onboarding_seen_v1", "true");
    localStorage.setItem("workspace", arguments[0]); return true;`, folder);
  await reloadPage();
  await h.recordCalls(app);
});

after(async () => {
  await app?.close();
});

test('a named checkpoint saves the draft first, comes out on top and is a commit of the history', async () => {
  await openDocument('chapter.md');
  await typeAtEnd(' The end.');
  await openHistory();
  await js(`document.getElementById('history-checkpoint-name').value = 'Before review';
    document.getElementById('history-checkpoint-create').click(); return true;`);
  await waitFor('the checkpoint on top', async () => (await historyRows())[0]?.[0] === 'Before review');
  assert.deepEqual((await historyRows())[0], ['Before review', 'Named checkpoint']);
  assert.equal(await status(), 'Created checkpoint \u201cBefore review\u201d.');
  assert.equal(readFileSync(join(folder, 'chapter.md'), 'utf8'), CHECKPOINT_TEXT);
  assert.equal(gitLog().split('\n')[0], 'Checkpoint: Before review');
});

test('Compare shows the checkpoint against the edited text in the diff view', async () => {
  await js(`if (document.getElementById('history-overlay').classList.contains('active')) document.getElementById('history-close').click(); return true;`);
  await typeAtEnd(' Epilogue.');
  await openHistory();
  await js('document.querySelector(\'#history-list [data-history-action="preview"]\').click(); return true;');
  await waitFor('the comparison', () => js(`return !document.getElementById('history-overlay').classList.contains('active')
    && !!document.querySelector('.editor-pane.active .cm-deletedChunk, .editor-pane.active .cm-changedLine, .editor-pane.active .cm-insertedLine');`));
  assert.equal(await status(), 'Comparing the selected version with the current document.');
  assert.match(await activeText(), / The end\. Epilogue\./);
  // The same comparison command of the palette turns it off again.
  await palette('>Diff: Compare to Last Save');
  await waitFor('the diff command', () => js(`const first = document.querySelector('#palette-results .palette-item.selected, #palette-results .palette-item:not(.category)');
    return !!first && first.textContent.includes('Diff: Compare to Last Save');`));
  await keys([KEYS.enter]);
  await waitFor('the comparison off', async () => (await status()) === 'Diff Mode: OFF');
});

const comparing = () => js(`return !!document.querySelector('.editor-pane.active .cm-deletedChunk, .editor-pane.active .cm-changedLine, .editor-pane.active .cm-insertedLine');`);

async function compareWithCheckpoint() {
  await openHistory();
  await js(`Array.from(document.querySelectorAll('#history-list article.history-entry'))
    .find((r) => r.querySelector('strong').textContent === 'Before review')
    .querySelector('[data-history-action="preview"]').click(); return true;`);
  await waitFor('the comparison', async () => !(await js(`return document.getElementById('history-overlay').classList.contains('active');`)) && comparing());
}

test('a comparison shows its own way out: "Done comparing" and Escape end it; the footer counts the document', async (t) => {
  const words = (text) => text.split(/\s+/).filter(Boolean).length;
  const current = () => js(`return document.querySelector('.editor-pane.active .cm-content').cmTile.root.view.state.doc.toString();`);
  const footerWords = () => js('return document.getElementById("footer-words").textContent;');
  await typeAtEnd(' A sentence the checkpoint never had.');
  // A line of the checkpoint deleted: the comparison shows it, the count has it not.
  await js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    view.dispatch({ changes: { from: 0, to: view.state.doc.line(2).from }, userEvent: 'delete' }); return true;`);
  await compareWithCheckpoint();
  const expected = `${words(await current())} words`;
  assert.equal(await footerWords(), expected);
  const bar = () => js(`const bar = document.querySelector('.editor-pane.active .cm-compare-bar');
    if (!bar) return null;
    const done = bar.querySelector('button');
    const r = done.getBoundingClientRect();
    const s = getComputedStyle(done);
    return { text: bar.textContent, done: done.textContent, shown: r.width > 0 && r.height > 0 && s.visibility === 'visible',
      inWindow: r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth };`);
  const initial = await js('return document.body.className;');
  try {
    for (const theme of THEMES) {
      await setTheme(app, theme);
      t.diagnostic(`${theme}: ${keepScreenshot(await screenshot(app), `compare-mode-${theme}`)}`);
      assert.deepEqual(await bar(), { text: 'Comparing with another version of this document.Done comparing', done: 'Done comparing', shown: true, inWindow: true }, theme);
    }
  } finally {
    await js('document.body.className = arguments[0]; return true;', initial);
  }
  // Escape in the text ends it, with the caret where it was.
  await js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    view.focus(); view.dispatch({ selection: { anchor: 4 } }); return true;`);
  await keys([KEYS.escape]);
  await waitFor('the comparison ended by Escape', async () => !(await comparing()) && (await bar()) === null);
  assert.equal(await status(), 'Diff Mode: OFF');
  assert.equal(await js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    return [view.hasFocus, view.state.selection.main.head];`).then(([focus, head]) => focus && head === 4), true);
  assert.equal(await footerWords(), expected);
  // The button ends it too.
  await compareWithCheckpoint();
  assert.equal(await footerWords(), expected);
  await js('document.querySelector(".editor-pane.active .cm-compare-done").click(); return true;');
  await waitFor('the comparison ended by the button', async () => !(await comparing()) && (await bar()) === null);
  assert.equal(await footerWords(), expected);
  // What the writer wrote is what is saved, comparison or not.
  await waitFor('the saved text', async () => readFileSync(join(folder, 'chapter.md'), 'utf8') === await current());
});

async function restoreCheckpoint(expectedName) {
  await openHistory();
  await js(`const rows = Array.from(document.querySelectorAll('#history-list article.history-entry'));
    rows.find((r) => r.querySelector('strong').textContent === 'Before review')
      .querySelector('[data-history-action="restore-copy"]').click(); return true;`);
  assert.equal(await js('return document.getElementById("history-restore-name").value;'), expectedName);
  await js('document.getElementById("history-restore-submit").click(); return true;');
  await waitFor(`${expectedName} on disk`, () => existsSync(join(folder, expectedName)));
  await waitFor('the restore status', async () => (await status()) === `Restored as ${expectedName}.`);
  assert.equal(readFileSync(join(folder, expectedName), 'utf8'), CHECKPOINT_TEXT);
}

test('restore as copy makes chapter-restored.md, then chapter-restored-2.md; the copy opens with the checkpoint text', async () => {
  await restoreCheckpoint('chapter-restored.md');
  await restoreCheckpoint('chapter-restored-2.md');
  // The original keeps the writer's edit (saved by autosave, which may still be due).
  await waitFor('the edited chapter on disk', () => readFileSync(join(folder, 'chapter.md'), 'utf8').includes('Epilogue'));
  await openDocument('chapter-restored.md');
  assert.equal((await activeText()).trim(), CHECKPOINT_TEXT);
});

test('a confirmed move to Recently Deleted removes the document and its panes; Restore brings its text back', async () => {
  await openDocument('scene.md');
  await menu('mirror');
  await waitFor('a reference pane', () => js('return document.querySelectorAll("#editor-container .editor-pane").length === 2;'));
  await palette('>delete');
  await waitFor('the delete command', () => js(`return Array.from(document.querySelectorAll('#palette-results .palette-item'))
    .some((i) => i.textContent.includes('Move active file to Recently Deleted'));`));
  await keys([KEYS.enter]);
  await waitFor('the move', async () => (await status()) === 'Moved scene.md to Recently Deleted.');
  assert.equal(existsSync(join(folder, 'scene.md')), false);
  const box = app.nativeLog().filter((l) => l.action === 'message_box').at(-1);
  assert.deepEqual(box, {
    action: 'message_box',
    title: 'Move document to Recently Deleted',
    message: 'Move scene.md to Recently Deleted? You can restore it later.',
    buttons: 'Move to Recently Deleted|Cancel',
  });
  const shown = await js(`return Array.from(document.querySelectorAll('#editor-container .editor-pane'))
    .map((p) => p.querySelector('.cm-content, .markdown-preview') ? p.textContent : '');`);
  assert.ok(shown.every((t) => !t.includes('A scene worth keeping.')), JSON.stringify(shown));
  await waitFor('the session without scene.md', async () => !(await paneFiles()).includes('scene.md'));

  await menu('recently_deleted');
  await waitFor('the deleted item', () => js('return !!document.querySelector("#recently-deleted-list [data-restore-deleted]");'));
  const item = await js(`const a = document.querySelector('#recently-deleted-list article.history-entry');
    return [a.querySelector('strong').textContent, a.querySelector('span').textContent];`);
  const listed = (await app.invoke('list_deleted_files', { dir: folder })).value;
  const when = await js(`return new Date(arguments[0] * 1000).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });`, listed[0].deletedAt);
  assert.deepEqual(item, ['scene.md', 'Moved ' + when]);
  await js('document.querySelector("#recently-deleted-list [data-restore-deleted]").click(); return true;');
  await waitFor('the restore', async () => (await status()) === 'Document restored to its original location.');
  await waitFor('the empty list', () => js('return document.getElementById("recently-deleted-list").textContent === "Recently Deleted is empty.";'));
  assert.equal(readFileSync(join(folder, 'scene.md'), 'utf8'), 'A scene worth keeping.\n');
  await js('document.getElementById("recently-deleted-close").click(); return true;');
  await openDocument('scene.md');
  assert.equal((await activeText()).trim(), 'A scene worth keeping.');
});

test('Ctrl+Alt+Space opens Quick Capture focused; Ctrl+Enter appends the note under a timestamp heading and the open pane shows it', async () => {
  await openDocument('Quick Capture.md');
  app.pressKeys(['ctrl+alt+space']);
  await waitFor('the capture box', () => js(`return document.getElementById('quick-capture-overlay')?.classList.contains('active')
    && document.activeElement && document.activeElement.id === 'quick-capture-content';`));
  await keys(['idea', { down: KEYS.ctrl }, KEYS.enter, { up: KEYS.ctrl }]);
  await waitFor('the capture', async () => (await status()) === 'Saved to Quick Capture.md.');
  const text = readFileSync(join(folder, 'Quick Capture.md'), 'utf8');
  assert.match(text, /^# Captures\n\n## [^\n]+\n\nidea\n$/);
  assert.equal(await js('return document.getElementById("quick-capture-overlay").classList.contains("active");'), false);
  await waitFor('the note in the pane', async () => (await activeText())?.includes('idea'));
  // Clean mode hides the heading marks in the editor; the heading line itself is there.
  const heading = text.split('\n')[2].slice(3);
  assert.ok((await activeText()).includes(heading), heading);
});

// The scan made at start-up happens before a test can watch the page's calls
// (the unit tests count it); what shows here is that none follows and nothing is said.
test('the native inbox answers "unsupported"; after start the page scans no more and shows nothing', async () => {
  const answer = await app.invoke('sondrel_inbox_scan', { registered: [] });
  assert.deepEqual([answer.ok, answer.error], [false, 'unsupported']);
  await reloadPage();
  await h.recordCalls(app);
  await h.clearCalls(app);
  // Past the point where a scan the page still meant to make would have been
  // posted: the inbox pauses a second between scans.
  await h.pageTimersPast(app, 2 * INBOX_SCAN_PAUSE_MS);
  const scans = (await js('return window.__e2eCalls.map((c) => c.cmd);')).filter((c) => c.startsWith('sondrel_inbox'));
  assert.deepEqual(scans, []);
  assert.equal(await js('return document.getElementById("footer-alert").hidden;'), true);
  assert.ok(!(await status()).includes('Sondrel'));
});
