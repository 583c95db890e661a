// Helpers shared by the page's end-to-end tests and its benchmark: a writing
// folder on disk, the shell opened on it, WebDriver key input, the menu and
// the palette, the status line, and a record of the native calls the page
// makes.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor, sleep } from './app.js';

export const KEYS = { ctrl: '\uE009', shift: '\uE008', escape: '\uE00C', enter: '\uE007', home: '\uE011', end: '\uE010' };

export function makeFolder(app, name, files) {
  const folder = join(app.profile.dir, name);
  mkdirSync(folder, { recursive: true });
  for (const [file, content] of Object.entries(files)) {
    mkdirSync(join(folder, file, '..'), { recursive: true });
    writeFileSync(join(folder, file), content);
  }
  return folder;
}

export const js = (app, script, ...args) => app.session.execute(script, ...args);

// Opens the shell on `folder` as a restart would (the stored folder), with
// the first-run card already seen.
export async function openFolder(app, folder) {
  await js(app, `localStorage.setItem("mossquill_onboarding_seen_v1", "true");
    localStorage.setItem("workspace", arguments[0]); return true;`, folder);
  await reloadPage(app);
}

export async function reloadPage(app) {
  await app.reloadPage();
  await waitFor('a pane', () => js(app, 'return document.querySelectorAll("#editor-container .editor-pane").length > 0;'));
}

// Wraps the page's message handler so the test sees every command the page
// sends, with its arguments, when, and when its answer came (`answered`).
export async function recordCalls(app) {
  await js(app, `
    if (!window.__e2eCalls) {
      window.__e2eCalls = [];
      // Kept on the window: an unreferenced handler object may be collected
      // and made anew without the wrapper.
      const handler = window.__e2eHandler = window.webkit.messageHandlers.mossquill;
      const post = handler.postMessage.bind(handler);
      handler.postMessage = (message) => {
        let args = null;
        try { args = message.args ? JSON.parse(message.args) : null; } catch {}
        const call = { cmd: message.cmd, args, at: performance.now() };
        window.__e2eCalls.push(call);
        const reply = post(message);
        const answered = () => { call.answered = performance.now(); };
        Promise.resolve(reply).then(answered, answered);
        return reply;
      };
    }
    return true;`);
}

export async function calls(app, command) {
  return js(app, 'return (window.__e2eCalls || []).filter((c) => c.cmd === arguments[0]);', command);
}

export async function clearCalls(app) {
  await js(app, 'window.__e2eCalls = []; return true;');
}

export async function keys(app, sequence) {
  const actions = [];
  for (const step of sequence) {
    if (typeof step === 'number') actions.push({ type: 'pause', duration: step });
    else if (step.down) actions.push({ type: 'keyDown', value: step.down });
    else if (step.up) actions.push({ type: 'keyUp', value: step.up });
    else for (const ch of step) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
  }
  await app.session.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await app.session.command('DELETE', '/actions').catch(() => undefined);
}

export async function ctrl(app, key, shift = false) {
  const seq = [{ down: KEYS.ctrl }];
  if (shift) seq.push({ down: KEYS.shift });
  seq.push(key);
  if (shift) seq.push({ up: KEYS.shift });
  seq.push({ up: KEYS.ctrl });
  await keys(app, seq);
}

// The menu route: a WebDriver Ctrl+K may reach the page both as a key and as
// the menu accelerator, which would open and close the palette at once.
export async function menu(app, id) {
  await js(app, 'window.__mossquillReceive("mossquill:menu", JSON.stringify(arguments[0])); return true;', id);
}

// Opens the palette through the menu route and types `query` into it.
export async function palette(app, query) {
  await menu(app, 'palette');
  await waitFor('the palette', () => js(app, 'return document.getElementById("palette-overlay").classList.contains("active");'));
  await typeInPalette(app, query);
}

// Types `query` into the open palette, as the writer's keys would set it.
export async function typeInPalette(app, query) {
  await js(app, `const input = document.getElementById('palette-input');
    input.value = arguments[0]; input.dispatchEvent(new Event('input')); return true;`, query);
}

// The footer's status line as the writer reads it.
export const statusText = (app) => js(app, 'return document.getElementById("footer-status").textContent;');

export async function openPaletteByKey(app) {
  const open = () => js(app, 'return document.getElementById("palette-overlay").classList.contains("active");');
  if (await open()) await keys(app, [KEYS.escape]);
  await menu(app, 'palette');
  await waitFor('the palette', () => js(app, 'return document.getElementById("palette-overlay").classList.contains("active");'), 5000)
    .catch(async (error) => {
      const state = await js(app, `return { focus: document.activeElement && (document.activeElement.id || document.activeElement.className),
        overlays: Array.from(document.querySelectorAll('.active, .save-conflict-overlay')).map((e) => e.id || e.className), hasFocus: document.hasFocus() };`);
      error.message += ' ' + JSON.stringify(state);
      throw error;
    });
}

// Runs an entry of the palette: opens it, sets `query`, waits until the
// selected row (the one Enter runs) starts with `entry`, and presses Enter.
export async function runPaletteEntry(app, query, entry = query) {
  await openPaletteByKey(app);
  await typeInPalette(app, query);
  await waitFor(`${entry} in the palette`, () => js(app, `
    const selected = document.querySelector('#palette-results .palette-item.selected');
    return !!selected && selected.textContent.startsWith(arguments[0]);`, entry));
  await keys(app, [KEYS.enter]);
}

// Opens a document through the palette, in the active pane or, with split,
// alongside in a new pane (Shift+Enter).
export async function openDocument(app, name, { split = false } = {}) {
  const before = await js(app, 'return document.querySelectorAll("#editor-container .editor-pane").length;');
  await openPaletteByKey(app);
  await typeInPalette(app, name);
  await waitFor(`${name} in the palette`, () => js(app, `
    const first = document.querySelector('#palette-results .palette-item:not(.empty)');
    return !!first && first.textContent.startsWith(arguments[0]);`, name));
  if (split) await keys(app, [{ down: KEYS.shift }, KEYS.enter, { up: KEYS.shift }]);
  else await keys(app, [KEYS.enter]);
  if (split) {
    await waitFor('a new pane', () => js(app, 'return document.querySelectorAll("#editor-container .editor-pane").length > arguments[0];', before));
  }
  await waitFor(`${name} in the active pane`, () => js(app, `
    const pane = document.querySelector('.editor-pane.active');
    return !!pane && (!!pane.querySelector('.cm-editor') || !!pane.querySelector('.markdown-preview'))
      && document.getElementById('footer-filename').textContent === arguments[0];`, name));
}

export async function focusEditorEnd(app) {
  await js(app, `
    const view = document.querySelector('.editor-pane.active .cm-content');
    view.focus();
    return true;`);
  await ctrl(app, KEYS.end);
}

/**
 * Resolves once every timer the page set before this call, with a delay of at
 * most `ms`, has fired: a window runs its timers in that order, so a test sees
 * what a page timer did (or did not do) however slow the machine is.
 */
export async function pageTimersPast(app, ms) {
  await app.session.executeAsync('const [ms, done] = arguments; setTimeout(() => done(true), ms);', ms);
}

export { waitFor, sleep };
