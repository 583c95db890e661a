// The page shell against the real app: empty state, choosing a folder through the
// folder dialog, the first-run card, restore after a reload, the sepia theme, the
// modal routing of Ctrl+K and the problem report.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp, waitFor } from './support/app.js';
import { settle } from './support/screen.js';
import * as h from './support/page.js';

let app;
let folder;

const js = (script, ...args) => app.session.execute(script, ...args);
const isActive = (id) => js('const e = document.getElementById(arguments[0]); return !!e && e.classList.contains("active");', id);

let folderRoot;

before(async () => {
  folderRoot = mkdtempSync(join(tmpdir(), 'mossquill-e2e-folder-'));
  folder = join(folderRoot, 'Secret Novel Folder');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'chapter-zebra-private.md'), '# The Zebra\n\nSome private writing.\n');
  // The folder dialog answers with the folder once.
  app = await startApp({ dialogs: { folder: [folder] } });
});

after(async () => {
  await app?.close();
  if (folderRoot) rmSync(folderRoot, { recursive: true, force: true });
});

test('a fresh profile shows only the empty state', async () => {
  await waitFor('the empty state', () => js('return !!document.getElementById("pick-btn");'));
  const state = await js(`return {
    button: document.getElementById('pick-btn').textContent,
    shell: !!document.getElementById('editor-container'),
    children: Array.from(document.getElementById('app').children).map((e) => e.className),
    stored: localStorage.getItem('workspace'),
  };`);
  assert.equal(state.button, 'Select Folder');
  assert.equal(state.shell, false);
  assert.deepEqual(state.children, ['titlebar', 'empty-state-container']);
  assert.equal(state.stored, null);
});

test('choosing a folder builds the shell and stores "workspace"', async () => {
  await js('document.getElementById("pick-btn").click(); return true;');
  await waitFor('the shell', () => js('return !!document.getElementById("editor-container");'));
  assert.equal(await js('return localStorage.getItem("workspace");'), folder);
});

test('Esc on the first-run card stores that it was seen', async () => {
  await waitFor('the first-run card', () => isActive('onboarding-overlay'));
  await h.keys(app, [h.KEYS.escape]);
  await waitFor('the card to close', async () => !(await isActive('onboarding-overlay')));
  assert.equal(await js('return localStorage.getItem("mossquill_onboarding_seen_v1");'), 'true');
});

test('after a reload the folder and the shell come back without the card', async () => {
  // The card is offered once the restore has finished and the document list has come
  // back. The restore ends by storing the session again, so the stored session is
  // reformatted first: once the new page has written it afresh, the listing is asked
  // for, and a listing asked for after it by the same bridge is answered after it.
  const key = `session_${folder}`;
  const reformatted = await js(`const [key] = arguments;
    const spaced = JSON.stringify(JSON.parse(localStorage.getItem(key)), null, 1);
    localStorage.setItem(key, spaced);
    return spaced;`, key);
  await app.reloadPage();
  await waitFor('the shell after reload', () => js('return !!document.getElementById("editor-container");'));
  await waitFor('the restored session stored', async () => (await js('return localStorage.getItem(arguments[0]);', key)) !== reformatted);
  assert.equal((await app.invoke('get_files', { dir: folder })).ok, true);
  assert.equal(await js('return localStorage.getItem("workspace");'), folder);
  assert.equal(await isActive('onboarding-overlay'), false);
  assert.equal(await js('return !!document.getElementById("pick-btn");'), false);
});

test('the sepia theme chosen in Preferences sets its page background', async () => {
  await h.ctrl(app, ',');
  await waitFor('Preferences', () => isActive('settings-overlay'));
  await waitFor('the preferences to load', () => js('return !document.getElementById("settings-save").disabled;'));
  await js(`
    const theme = document.getElementById('pref-theme');
    theme.value = 'sepia';
    document.getElementById('settings-save').click();
    return true;`);
  await waitFor('Preferences to close', async () => !(await isActive('settings-overlay')));
  const bg = await js("return getComputedStyle(document.body).getPropertyValue('--bg').trim();");
  assert.equal(bg.toLowerCase(), '#f4ecd8');
  assert.equal(await js("return localStorage.getItem('pref-theme');"), 'sepia');
});

test('with Preferences open, Ctrl+K does nothing, by key and through the menu', async () => {
  await h.ctrl(app, ',');
  await waitFor('Preferences', () => isActive('settings-overlay'));
  // Each Ctrl+K is counted as it reaches the page, as a key or as the menu
  // item, so the palette is looked at once the page has had it.
  await js(`window.__e2eCtrlK = 0;
    addEventListener('keydown', (e) => { if (e.ctrlKey && e.key.toLowerCase() === 'k') window.__e2eCtrlK++; }, true);
    const receive = window.__mossquillReceive;
    window.__mossquillReceive = (name, payload) => {
      if (name === 'mossquill:menu' && payload === JSON.stringify('palette')) window.__e2eCtrlK++;
      return receive(name, payload);
    };
    return true;`);
  const reached = async (count) => {
    await waitFor(`Ctrl+K number ${count} on the page`, () => js('return window.__e2eCtrlK >= arguments[0];', count));
    await settle(app);
  };
  await h.ctrl(app, 'k');
  await reached(1);
  assert.equal(await isActive('palette-overlay'), false);
  // The menu route: the item "palette" (the Ctrl+K accelerator) as the shell forwards it.
  const seen = await js('return window.__e2eCtrlK;');
  await js(`window.__mossquillReceive('mossquill:menu', JSON.stringify('palette')); return true;`);
  await reached(seen + 1);
  assert.equal(await isActive('palette-overlay'), false);
  // A real Ctrl+K from the X server, which GTK may hand to the menu accelerator.
  const before = await js('return window.__e2eCtrlK;');
  execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+k'], { stdio: 'ignore' });
  await reached(before + 1);
  assert.equal(await isActive('palette-overlay'), false);
  assert.equal(await isActive('settings-overlay'), true);
  await h.keys(app, [h.KEYS.escape]);
  await waitFor('Preferences to close', async () => !(await isActive('settings-overlay')));
});

test('the problem report names the system and none of the folder\'s file names', async () => {
  await js(`window.__mossquillReceive('mossquill:menu', JSON.stringify('report_problem')); return true;`);
  const text = await waitFor('the report', async () => {
    const value = await js('const t = document.getElementById("report-text"); return t && !t.readOnly ? t.value : null;');
    return value;
  });
  assert.match(text, /^System: linux /m);
  assert.doesNotMatch(text, /zebra|Secret Novel|chapter/i);
  assert.ok(!text.includes(folder));
});
