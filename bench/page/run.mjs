// The page benchmark in the real app, through WebKitWebDriver:
//   page_keystroke_to_paint_median / _p95: typing in a 100,000-word document
//     of real prose (Austen's novels, as the grammar benchmark uses them)
//     with a read-only mirror of it open and every local check switched on;
//     a writer's keys (letters, Backspace, Enter and a paste); from the key
//     event to the frame after it was drawn (performance marks).
//   page_keystroke_to_paint_fresh_page_median / _p95: the same keys, measured
//     the same way, typed into a plain contenteditable in a fresh page of the
//     same web view (nothing of the app's page left: no editor, mirror,
//     checks, timers or listeners), in the editor's font and width: what this
//     WebKit and display need for a key at least (the 60 Hz frame clock alone
//     waits 8 ms on average); and the app's figures over these. The two pages
//     take turns, a block of keys at a time.
//   page_keystroke_to_paint_bare_editor_median / _p95: the same keys in a
//     third turn, typed into the editor component alone (CodeMirror with
//     Markdown and wrapped lines, bare-editor.mjs) holding the same
//     manuscript in a fresh page: what the component costs before any of the
//     app's work; its figures over the fresh page's, and the app's over it.
//   page_keystroke_to_paint_long_run_median: the same keys typed at the end of
//     a document of 2,097,142 letters without a space (as much as an import
//     lets in), and that over the prose figure: a key pays for the edit, not
//     for the run of letters around it.
//   page_start_to_painted_restored_shell: from the start of the program's
//     process (its start time in /proc) to the frame that first shows the
//     shell with the restored document, on a profile that has it open;
//     page_start_to_restored_shell_frame: to the start of that frame (the
//     first figure also holds whatever task the page runs before the one
//     after the frame); page_start_to_window_mapped: to its window being
//     mapped (seen through xdotool), and the first figure over it;
//     page_start_to_navigation_start: to the start of the page's navigation
//     in the web process (performance.timeOrigin), before which nothing of
//     the page can run, and that over the mapping.
// Run: make the app (build/tests/mossquill, the build with test seams, whose
// scripted dialogs the benchmark uses; or BUILD=<dir>), then
//   xvfb-run -a node bench/page/run.mjs        (or: npm run bench-page)
// Prints `name: value unit` lines.
// Knobs for finding where the time goes (the printed targets use none):
//   PAGE_BENCH_PROFILE=1      a per-keystroke breakdown on stderr (profile-probe.mjs)
//   PAGE_BENCH_FIRST_PAINT=0  skip the second start
//   PAGE_BENCH_FRESH_PAGE=0   skip the fresh-page figures
//   PAGE_BENCH_BARE_EDITOR=0  skip the bare editor's; PAGE_BENCH_BARE_MARKDOWN=0: it without Markdown
//   PAGE_BENCH_MIRROR=0, PAGE_BENCH_CHECKS=0, PAGE_BENCH_WORDS=N
//   PAGE_BENCH_PROSE=FILE     the prose from FILE instead of bench/grammar/prose.sh
//   PAGE_BENCH_KEYS=N (in all), PAGE_BENCH_BLOCKS=N (turns of each page), PAGE_BENCH_HOLD_MS=N
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { freshProfile } from '../../tests/e2e/support/app.js';
import * as h from '../../tests/e2e/support/page.js';
import { launch, manuscript, proseParagraphs, proseText, stop } from './launch.mjs';
import { PROFILE_PROBE, profileReport } from './profile-probe.mjs';

const KEYSTROKES = Number(process.env.PAGE_BENCH_KEYS ?? 400);
const WORDS = Number(process.env.PAGE_BENCH_WORDS ?? 100_000);
// PAGE_BENCH_PROFILE=1: also a breakdown of the keystrokes on stderr.
const PROFILE = process.env.PAGE_BENCH_PROFILE === '1';
const FIRST_PAINT = process.env.PAGE_BENCH_FIRST_PAINT !== '0';
const MIRROR = process.env.PAGE_BENCH_MIRROR !== '0';
const CHECKS = process.env.PAGE_BENCH_CHECKS !== '0';
const FRESH_PAGE = process.env.PAGE_BENCH_FRESH_PAGE !== '0';
const BARE_EDITOR = process.env.PAGE_BENCH_BARE_EDITOR !== '0';
const BARE_MARKDOWN = process.env.PAGE_BENCH_BARE_MARKDOWN !== '0';
const LATENCY_PROBE = `
window.__benchLatencies = [];
window.addEventListener('keydown', (event) => {
  // A modifier alone changes nothing on the page; its key (Ctrl+V) is measured.
  if (event.key === 'Control' || event.key === 'Shift' || event.key === 'Meta' || event.key === 'Alt') return;
  const start = event.timeStamp || performance.now();
  performance.mark('key-start');
  requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      performance.mark('key-painted');
      window.__benchLatencies.push(performance.now() - start);
    };
    channel.port2.postMessage(null);
  });
}, true);
return true;`;

// What the fresh page copies from the app's: the editor's place, width and
// font, and the app's style sheets (so the same font faces load).
const EDITOR_LOOK = `
const content = document.querySelector('#editor-container .editor-pane .cm-content');
const box = content.getBoundingClientRect();
const style = getComputedStyle(content);
return { left: box.left, width: box.width, font: style.font, lineHeight: style.lineHeight,
  sheets: [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.href) };`;

// A script for a fresh page: it empties the page, loads the app's style
// sheets into it and then runs `setup`, which calls `done`.
const inFreshPage = (params, setup) => `
const [look, ${params}, done] = arguments;
document.head.replaceChildren();
document.body.replaceChildren();
let pending = look.sheets.length;
const ready = () => {
${setup}};
if (pending === 0) ready();
for (const href of look.sheets) {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = href;
  link.onload = link.onerror = () => { if (--pending === 0) ready(); };
  document.head.appendChild(link);
}`;

// One plain editable region in the editor's place and font, holding the same
// kind of paragraphs with the caret inside one.
const FRESH_EDITABLE = inFreshPage('paragraph', `
  const region = document.createElement('div');
  region.contentEditable = 'true';
  region.spellcheck = false;
  region.style.cssText = 'position:fixed;left:' + look.left + 'px;top:0;width:' + look.width + 'px;height:100vh;'
    + 'overflow:auto;white-space:break-spaces;overflow-wrap:anywhere;outline:none;margin:0;padding:0';
  region.style.font = look.font;
  region.style.lineHeight = look.lineHeight;
  for (let i = 0; i < 40; i++) {
    const line = document.createElement('div');
    line.textContent = paragraph;
    region.appendChild(line);
  }
  document.body.appendChild(region);
  region.focus();
  const range = document.createRange();
  range.setStart(region.children[3].firstChild, 300);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  document.fonts.ready.then(() => done(document.activeElement === region));`);

// One key every 60 ms and a bit (WebDriver waits until the page has handled
// each key, which is not tied to the frames). A key is released at once, so
// its release is handled before the frame after the press; holding it
// (PAGE_BENCH_HOLD_MS=30, as a writer would) measured the same.
const KEY_HOLD_MS = Number(process.env.PAGE_BENCH_HOLD_MS ?? 0);
const KEY_GAP_MS = 60 - KEY_HOLD_MS;
function keystroke(key) {
  return KEY_HOLD_MS > 0 ? [{ down: key }, KEY_HOLD_MS, { up: key }, KEY_GAP_MS] : [key, KEY_GAP_MS];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];
}

// The app's page and the fresh page take turns, `BLOCKS` blocks of keys each,
// so that a slower or quieter stretch of the machine falls on both sides.
// Each turn starts in a page of its own (the app's page reloaded with the
// folder, document and mirror it had), so no side types into a page the
// keys of an earlier block have grown. Two blocks: the turns' reloads and
// warm-ups took most of the benchmark's time with four.
const BLOCKS = Math.max(1, Number(process.env.PAGE_BENCH_BLOCKS ?? 2));
const KEYS_PER_BLOCK = Math.ceil(KEYSTROKES / BLOCKS);
const warmUp = [];
for (let i = 0; i < 30; i++) warmUp.push(...keystroke('a'));
// A writer's keys on a block: words of prose letter by letter, a slip put
// right with Backspace now and then, a misspelling left for the checker to
// mark, a new paragraph with Enter, and a paste of a sentence every 100 keys
// (Ctrl+V of PASTED, put on the clipboard at the start).
const BACKSPACE = '\uE003';
const TYPED = ('she could not help thinking that the letter was written with more warmth than '
  + 'the occasion recieved and that her sister would soon be persuaded of it ').split('');
const PASTED = 'It was a fine morning, and the whole party walked out together to the village.';
function writersKeys(count) {
  const keys = [];
  for (let i = 0, t = 0; i < count; i++) {
    if (i % 100 === Math.min(50, Math.floor(count / 2))) {
      keys.push({ down: h.KEYS.ctrl }, 'v', { up: h.KEYS.ctrl }, KEY_GAP_MS);
    } else if (i % 40 === 39) {
      keys.push(...keystroke(h.KEYS.enter));
    } else if (i % 13 === 7) {
      // A slip: a wrong letter, then Backspace (two keys).
      keys.push(...keystroke('x'), ...keystroke(BACKSPACE));
      i++;
    } else {
      keys.push(...keystroke(TYPED[t++ % TYPED.length]));
    }
  }
  return keys;
}
const sequence = writersKeys(KEYS_PER_BLOCK);
// The run of letters takes a quarter of the keys, as many as a block took
// when there were four.
const runSequence = writersKeys(Math.ceil(KEYSTROKES / 4));

// Puts PASTED on the clipboard: a text field of the page's own with it
// selected, copied with Ctrl+C, and gone again.
async function copyPasted(app) {
  await h.js(app, `const field = document.createElement('textarea');
    field.id = 'bench-clipboard'; field.value = arguments[0];
    document.body.appendChild(field); field.focus(); field.select(); return true;`, PASTED);
  await h.keys(app, [{ down: h.KEYS.ctrl }, 'c', { up: h.KEYS.ctrl }]);
  await h.js(app, `const field = document.getElementById('bench-clipboard');
    field.value = ''; field.focus(); return true;`);
  await h.keys(app, [{ down: h.KEYS.ctrl }, 'v', { up: h.KEYS.ctrl }]);
  const pasted = await h.js(app, `const field = document.getElementById('bench-clipboard');
    const value = field.value; field.remove(); return value;`);
  if (pasted !== PASTED) throw new Error(`the clipboard did not take the pasted sentence (${JSON.stringify(pasted)})`);
}

// Shown whole: a long document's mirror is filled a run at a time.
const mirrorShown = (app) => h.js(app, 'return !!document.querySelector("#editor-container .markdown-preview:not([aria-busy]) .preview-content");');

// The app's page with the manuscript open (and its mirror, when asked for),
// typed into a page down from where the caret was; resolves with the keys'
// latencies. The first keys warm the editor and the web view up and are not
// counted.
async function appBlock(app, { first, profileIt }) {
  const shown = () => h.js(app, `const c = document.querySelector('#editor-container .editor-pane .cm-content');
    return !!c && c.textContent.length > 200;`);
  if (first) {
    await h.openDocument(app, 'novel.md');
    if (MIRROR) await h.menu(app, 'mirror');
  }
  // A reloaded page restores the document and its mirror by itself.
  await h.waitFor('the manuscript', shown, 60000);
  if (MIRROR) await h.waitFor('the mirror', () => mirrorShown(app), 60000);
  await h.js(app, 'document.querySelector("#editor-container .editor-pane .cm-content").focus(); return true;');
  await h.keys(app, ['\uE00F']);
  await h.keys(app, warmUp);
  await h.sleep(3000);
  await h.js(app, LATENCY_PROBE);
  if (profileIt) console.error('profiled plugins:', JSON.stringify(await h.js(app, PROFILE_PROBE)));
  await h.keys(app, sequence);
  await h.sleep(500);
  const latencies = await h.js(app, 'return window.__benchLatencies;');
  if (latencies.length < KEYS_PER_BLOCK * 0.9) throw new Error(`only ${latencies.length} of ${KEYS_PER_BLOCK} keystrokes were measured`);
  if (profileIt) for (const line of profileReport(await h.js(app, 'return window.__benchProfile;'))) console.error(line);
  return latencies;
}

// An address of the app's own origin that the page's files never answer with
// the app's page (an unknown path would get the main page, whose script then
// boots the shell and restores the session under the fresh page's keys): the
// encoded slash is refused with a plain-text reply, a document of its own.
const FRESH_PAGE_ADDRESS = 'mossquill://localhost/benchmark%2Ffresh-page';
// None of the app's page is left: its shell, nor its script's handlers.
const FRESH_PAGE_SHOWN = 'return !document.getElementById("editor-container") && typeof window.__mossquillReceive !== "function";';

// The same keys in a fresh page of the same web view.
async function freshBlock(app, look, paragraph) {
  await h.sleep(1500);
  await app.session.navigate(FRESH_PAGE_ADDRESS).catch(() => undefined);
  await h.waitFor('the fresh page', () => h.js(app, FRESH_PAGE_SHOWN), 60000);
  if (!(await app.session.executeAsync(FRESH_EDITABLE, look, paragraph))) throw new Error('the fresh page\'s editable region did not take the focus');
  await h.js(app, LATENCY_PROBE);
  await h.sleep(1000);
  await h.keys(app, warmUp);
  await h.sleep(1000);
  await h.js(app, 'window.__benchLatencies = []; return true;');
  await h.keys(app, sequence);
  await h.sleep(500);
  const fresh = await h.js(app, 'return window.__benchLatencies;');
  if (fresh.length < KEYS_PER_BLOCK * 0.9) throw new Error(`only ${fresh.length} of ${KEYS_PER_BLOCK} keystrokes in the fresh page were measured`);
  return fresh;
}

// The bare editor's script, bundled once: it defines window.__bareEditor.
async function bareEditorScript() {
  const out = await build({
    configFile: false, logLevel: 'silent',
    build: { write: false, minify: true, lib: { entry: fileURLToPath(new URL('./bare-editor.mjs', import.meta.url)), formats: ['iife'], name: 'bareEditor' } },
  });
  return (Array.isArray(out) ? out[0] : out).output[0].code;
}

// The bare editor in the editor's place and font, holding the manuscript,
// focused with the caret inside a paragraph.
const BARE_EDITABLE = inFreshPage('text, caret, withMarkdown', `
  const holder = document.createElement('div');
  holder.style.cssText = 'position:fixed;left:' + look.left + 'px;top:0;width:' + look.width + 'px;height:100vh;display:flex';
  holder.style.font = look.font;
  holder.style.lineHeight = look.lineHeight;
  document.body.appendChild(holder);
  const view = window.__bareEditor(holder, text, caret, withMarkdown);
  view.dom.style.flex = '1';
  view.dom.style.minWidth = '0';
  // The library's own theme gives its scroller a monospace font and line
  // height of its own, which the holder's would not reach.
  view.scrollDOM.style.font = look.font;
  view.scrollDOM.style.lineHeight = look.lineHeight;
  document.fonts.ready.then(() => {
    const font = getComputedStyle(view.contentDOM).font;
    done(font !== look.font ? 'its text is in ' + font : view.hasFocus ? true : 'it did not take the focus');
  });`);

// The same keys in the bare editor, in a fresh page of the same web view.
async function bareBlock(app, look, script, text, caret) {
  await h.sleep(1500);
  await app.session.navigate(FRESH_PAGE_ADDRESS).catch(() => undefined);
  await h.waitFor('the fresh page', () => h.js(app, FRESH_PAGE_SHOWN), 60000);
  await h.js(app, `${script}; return typeof window.__bareEditor === 'function';`);
  const ready = await app.session.executeAsync(BARE_EDITABLE, look, text, caret, BARE_MARKDOWN);
  if (ready !== true) throw new Error(`the bare editor is not ready to be typed into: ${ready}`);
  await h.keys(app, warmUp);
  await h.sleep(3000);
  await h.js(app, LATENCY_PROBE);
  await h.keys(app, sequence);
  await h.sleep(500);
  const bare = await h.js(app, 'return window.__benchLatencies;');
  if (bare.length < KEYS_PER_BLOCK * 0.9) throw new Error(`only ${bare.length} of ${KEYS_PER_BLOCK} keystrokes in the bare editor were measured`);
  return bare;
}

const profile = freshProfile();
try {
  const folder = join(profile.dir, 'Long Novel');
  const paragraphs = proseParagraphs(proseText(profile.dir));
  const text = manuscript(paragraphs, WORDS);
  const script = BARE_EDITOR ? await bareEditorScript() : '';
  // The fresh page's paragraph and the bare editor's caret: a long paragraph
  // near the start, 300 characters into it.
  const paragraph = paragraphs.find((p, i) => i > 20 && p.length > 600);
  const caret = text.indexOf(paragraph) + 300;
  let { app } = await launch(profile);
  h.makeFolder(app, 'Long Novel', { 'novel.md': text, 'run.md': 'x'.repeat(2_097_142) });
  await h.js(app, `localStorage.setItem("mossquill_review", "${CHECKS}"); return true;`);
  await h.openFolder(app, folder);
  const appPage = await h.js(app, 'return location.href;');
  await copyPasted(app);
  const latencies = [];
  const fresh = [];
  const bare = [];
  let look = null;
  for (let block = 0; block < BLOCKS; block++) {
    if (block > 0) {
      await app.session.navigate(appPage).catch(() => undefined);
      await app.waitForPage();
      await h.waitFor('a pane', () => h.js(app, 'return document.querySelectorAll("#editor-container .editor-pane").length > 0;'));
    }
    latencies.push(...await appBlock(app, { first: block === 0, profileIt: PROFILE && block === 0 }));
    if (!FRESH_PAGE && !BARE_EDITOR) continue;
    look ??= await h.js(app, EDITOR_LOOK);
    if (FRESH_PAGE) fresh.push(...await freshBlock(app, look, paragraph));
    if (BARE_EDITOR) bare.push(...await bareBlock(app, look, script, text, caret));
  }
  console.log(`page_keystroke_to_paint_median: ${percentile(latencies, 0.5).toFixed(2)} ms`);
  console.log(`page_keystroke_to_paint_p95: ${percentile(latencies, 0.95).toFixed(2)} ms`);
  console.log(`page_keystrokes_measured: ${latencies.length} count`);
  if (FRESH_PAGE) {
    const freshMedian = percentile(fresh, 0.5), freshP95 = percentile(fresh, 0.95);
    console.log(`page_keystroke_to_paint_fresh_page_median: ${freshMedian.toFixed(2)} ms`);
    console.log(`page_keystroke_to_paint_fresh_page_p95: ${freshP95.toFixed(2)} ms`);
    console.log(`page_keystroke_median_over_fresh_page: ${(percentile(latencies, 0.5) / freshMedian).toFixed(2)} x`);
    console.log(`page_keystroke_p95_over_fresh_page: ${(percentile(latencies, 0.95) / freshP95).toFixed(2)} x`);
  }
  if (BARE_EDITOR) {
    const bareMedian = percentile(bare, 0.5), bareP95 = percentile(bare, 0.95);
    console.log(`page_keystroke_to_paint_bare_editor_median: ${bareMedian.toFixed(2)} ms`);
    console.log(`page_keystroke_to_paint_bare_editor_p95: ${bareP95.toFixed(2)} ms`);
    console.log(`page_keystroke_median_over_bare_editor: ${(percentile(latencies, 0.5) / bareMedian).toFixed(2)} x`);
    console.log(`page_keystroke_p95_over_bare_editor: ${(percentile(latencies, 0.95) / bareP95).toFixed(2)} x`);
    if (FRESH_PAGE) {
      console.log(`page_bare_editor_median_over_fresh_page: ${(bareMedian / percentile(fresh, 0.5)).toFixed(2)} x`);
      console.log(`page_bare_editor_p95_over_fresh_page: ${(bareP95 / percentile(fresh, 0.95)).toFixed(2)} x`);
    }
  }
  await h.sleep(1500);
  await stop(app);
  if (FIRST_PAINT) {
    // Second start: the stored folder and session open the full shell at once.
    let started, paint, mapped;
    ({ app, started, restored: paint, mapped } = await launch(profile, { watchRestore: true }));
    const painted = Math.max(0, paint.at - started);
    console.log(`page_start_to_painted_restored_shell: ${painted.toFixed(0)} ms`);
    console.log(`page_start_to_restored_shell_frame: ${Math.max(0, paint.frame - started).toFixed(0)} ms`);
    if (mapped !== null) {
      const map = Math.max(1, mapped - started);
      console.log(`page_start_to_window_mapped: ${map.toFixed(0)} ms`);
      console.log(`page_restored_shell_over_window_mapped: ${(painted / map).toFixed(2)} x`);
    }
    const navigation = Math.max(0, (await h.js(app, 'return performance.timeOrigin;')) - started);
    console.log(`page_start_to_navigation_start: ${navigation.toFixed(0)} ms`);
    if (mapped !== null)
      console.log(`page_navigation_start_over_window_mapped: ${(navigation / Math.max(1, mapped - started)).toFixed(2)} x`);
    if (PROFILE) {
      // Where the start's time goes: the page's own timeline, from the process's start.
      const timeline = await h.js(app, `const n = performance.getEntriesByType('navigation')[0];
        const marks = { navigationStart: 0, responseEnd: n.responseEnd, domInteractive: n.domInteractive,
          domContentLoaded: n.domContentLoadedEventEnd, load: n.loadEventEnd };
        for (const p of performance.getEntriesByType('paint')) marks[p.name] = p.startTime;
        for (const m of performance.getEntriesByType('mark')) marks['mark ' + m.name] = m.startTime;
        return { origin: performance.timeOrigin, marks,
          resources: performance.getEntriesByType('resource').map((r) => [r.name.split('/').pop(), Math.round(r.startTime), Math.round(r.responseEnd)]) };`);
      for (const [name, at] of Object.entries(timeline.marks)) console.error(`start: ${name} at ${(timeline.origin + at - started).toFixed(0)} ms`);
      console.error(`start: restored shell painted at ${(paint.at - started).toFixed(0)} ms`);
      for (const [name, from, to] of timeline.resources) console.error(`start: resource ${name} ${(timeline.origin + from - started).toFixed(0)}-${(timeline.origin + to - started).toFixed(0)} ms`);
    }
    // The shell showed the document before the first look: the figure is an
    // upper bound.
    console.log(`page_start_shell_shown_before_first_look: ${paint.already ? 1 : 0} count`);
  }
  {
    // The run of letters, last, so that the starts above restore the
    // manuscript; in the second start's app, which has restored it.
    if (!FIRST_PAINT) ({ app } = await launch(profile));
    await h.waitFor('a pane', () => h.js(app, 'return document.querySelectorAll("#editor-container .editor-pane").length > 0;'), 60000);
    // Two million letters take longer to arrive than the helper waits for.
    await h.openDocument(app, 'run.md').catch(() => undefined);
    await h.waitFor('the run', () => h.js(app, `const c = document.querySelector('.editor-pane.active .cm-content');
      return !!c && c.textContent.startsWith('xxxx')
        && document.getElementById('footer-filename').textContent === 'run.md';`), 120000);
    await h.js(app, 'document.querySelector(".editor-pane.active .cm-content").focus(); return true;');
    await h.keys(app, [{ down: h.KEYS.ctrl }, h.KEYS.end, { up: h.KEYS.ctrl }]);
    await h.keys(app, warmUp);
    await h.sleep(3000);
    await h.js(app, LATENCY_PROBE);
    await h.keys(app, runSequence);
    await h.sleep(500);
    const run = await h.js(app, 'return window.__benchLatencies;');
    const runMedian = percentile(run, 0.5);
    console.log(`page_keystroke_to_paint_long_run_median: ${runMedian.toFixed(2)} ms`);
    console.log(`page_keystroke_long_run_over_prose: ${(runMedian / percentile(latencies, 0.5)).toFixed(2)} x`);
    await stop(app);
  }
} finally {
  // The web view may still be writing its caches for a moment.
  for (let attempt = 0; attempt < 30; attempt++) {
    try {
      rmSync(profile.dir, { recursive: true, force: true });
      break;
    } catch {
      await h.sleep(200);
    }
  }
}
