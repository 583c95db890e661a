// The page benchmark in the real app, through WebKitWebDriver:
//   page_keystroke_to_paint_median / _p95: typing in a 100,000-word document
//     with a read-only mirror of it open and every local check switched on;
//     from the key event to the frame after it was drawn (performance marks).
//   page_keystroke_to_paint_bare_median / _p95: the same keys, measured the
//     same way, typed into a plain contenteditable on the emptied page of the
//     same web view: what this WebKit and display need for a key at least,
//     with no editor at all (the 60 Hz frame clock alone waits 8 ms on average).
//   page_start_to_first_painted_shell: from starting the program to the first
//     painted frame of the full shell, on a profile that has a folder open.
// Run: make the app (build/mossquill, or BUILD=<dir>), then
//   xvfb-run -a node bench/page/run.mjs        (or: npm run bench-page)
// Prints `name: value unit` lines.
// Knobs for finding where the time goes (the printed targets use none):
//   PAGE_BENCH_PROFILE=1      a per-keystroke breakdown on stderr (profile-probe.mjs)
//   PAGE_BENCH_FIRST_PAINT=0  skip the second start
//   PAGE_BENCH_BARE=0         skip the plain-contenteditable figures
//   PAGE_BENCH_MIRROR=0, PAGE_BENCH_CHECKS=0, PAGE_BENCH_WORDS=N
//   PAGE_BENCH_KEYS=N, PAGE_BENCH_HOLD_MS=N
import { spawn } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, appBinary, freePort, freshProfile } from '../../tests/e2e/support/app.js';
import { newSession, request } from '../../tests/e2e/support/webdriver.js';
import * as h from './app-helpers.mjs';
import { PROFILE_PROBE, profileReport } from './profile-probe.mjs';

const KEYSTROKES = Number(process.env.PAGE_BENCH_KEYS ?? 200);
const WORDS = Number(process.env.PAGE_BENCH_WORDS ?? 100_000);
// PAGE_BENCH_PROFILE=1: also a breakdown of the keystrokes on stderr.
const PROFILE = process.env.PAGE_BENCH_PROFILE === '1';
const FIRST_PAINT = process.env.PAGE_BENCH_FIRST_PAINT !== '0';
const MIRROR = process.env.PAGE_BENCH_MIRROR !== '0';
const CHECKS = process.env.PAGE_BENCH_CHECKS !== '0';
const BARE = process.env.PAGE_BENCH_BARE !== '0';
const driverBinary = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

// Like the end-to-end harness, but on a given profile so that a second start
// finds the folder and session the first one left.
async function launch(profile) {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const env = { ...process.env, ...profile.env, MOSSQUILL_TEST_DIALOGS: join(profile.dir, 'dialogs.json') };
  writeFileSync(env.MOSSQUILL_TEST_DIALOGS, '{}');
  const driver = spawn(driverBinary, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
  await h.waitFor('WebKitWebDriver', () => request(base, 'GET', '/status').then((v) => v?.ready));
  const started = Date.now();
  const session = await newSession(base, { 'webkitgtk:browserOptions': { binary: appBinary, args: ['--automation'] } });
  await session.setTimeouts({ script: 60000, pageLoad: 10000 });
  const app = new App(profile, driver, session, base);
  await app.waitForPage();
  return { app, started };
}

async function stop(app) {
  await app.session.delete().catch(() => undefined);
  app.driver.kill('SIGTERM');
  await h.sleep(500);
}

function manuscript(words) {
  const vocabulary = ('the river ran quietly past the mill while she counted lanterns along the far bank and '
    + 'wondered whether anyone remembered how the winter had begun so early that year').split(' ');
  const paragraphs = [];
  let count = 0;
  let chapter = 1;
  while (count < words) {
    if (count % 5000 === 0) paragraphs.push(`## Chapter ${chapter++}`);
    const sentence = [];
    for (let i = 0; i < 120 && count < words; i++, count++) sentence.push(vocabulary[(count * 7 + i) % vocabulary.length]);
    paragraphs.push(sentence.join(' ') + '.');
  }
  return paragraphs.join('\n\n') + '\n';
}

const LATENCY_PROBE = `
window.__benchLatencies = [];
window.addEventListener('keydown', (event) => {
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

// The page's own content gives way to one plain editable region the size of
// the editor pane, in the editor's font, holding the same kind of paragraphs
// with the caret inside one. The stylesheets stay, so the font is the same.
const BARE_EDITABLE = `
const pane = document.querySelector('#editor-container .editor-pane .cm-content').getBoundingClientRect();
const region = document.createElement('div');
region.contentEditable = 'true';
region.spellcheck = false;
region.style.cssText = 'position:fixed;left:' + pane.left + 'px;top:0;width:' + pane.width + 'px;height:100vh;overflow:auto;'
  + 'font:16px Lora,serif;line-height:1.6;white-space:break-spaces;overflow-wrap:anywhere;outline:none';
const paragraph = arguments[0];
for (let i = 0; i < 40; i++) {
  const line = document.createElement('div');
  line.textContent = paragraph;
  region.appendChild(line);
}
document.body.replaceChildren(region);
region.focus();
const range = document.createRange();
range.setStart(region.children[3].firstChild, 300);
getSelection().removeAllRanges();
getSelection().addRange(range);
window.__benchLatencies = [];
return document.activeElement === region;`;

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

const profile = freshProfile();
try {
  const folder = join(profile.dir, 'Long Novel');
  let { app } = await launch(profile);
  h.makeFolder(app, 'Long Novel', { 'novel.md': manuscript(WORDS) });
  await h.js(app, `localStorage.setItem("mossquill_review", "${CHECKS}"); return true;`);
  await h.openFolder(app, folder);
  await h.openDocument(app, 'novel.md');
  if (MIRROR) await h.menu(app, 'mirror');
  if (MIRROR) await h.waitFor('the mirror', () => h.js(app, 'return !!document.querySelector(".editor-pane.active .markdown-preview .preview-content");'), 60000);
  // Type into the editable pane, a page down from the top. The first keys
  // warm the editor and the web view up and are not counted.
  await h.js(app, 'document.querySelector("#editor-container .editor-pane .cm-content").focus(); return true;');
  await h.keys(app, ['\uE00F']);
  const warmUp = [];
  for (let i = 0; i < 30; i++) warmUp.push(...keystroke('a'));
  await h.keys(app, warmUp);
  await h.sleep(3000);
  await h.js(app, LATENCY_PROBE);
  if (PROFILE) console.error('profiled plugins:', JSON.stringify(await h.js(app, PROFILE_PROBE)));
  const sequence = [];
  for (let i = 0; i < KEYSTROKES; i++) sequence.push(...keystroke(i % 6 === 5 ? ' ' : 'e'));
  await h.keys(app, sequence);
  await h.sleep(500);
  const latencies = await h.js(app, 'return window.__benchLatencies;');
  if (latencies.length < KEYSTROKES * 0.9) throw new Error(`only ${latencies.length} of ${KEYSTROKES} keystrokes were measured`);
  console.log(`page_keystroke_to_paint_median: ${percentile(latencies, 0.5).toFixed(2)} ms`);
  console.log(`page_keystroke_to_paint_p95: ${percentile(latencies, 0.95).toFixed(2)} ms`);
  console.log(`page_keystrokes_measured: ${latencies.length} count`);
  if (PROFILE) for (const line of profileReport(await h.js(app, 'return window.__benchProfile;'))) console.error(line);
  if (BARE) {
    await h.sleep(1500);
    const paragraph = manuscript(120).trim().split('\n\n').pop();
    if (!(await h.js(app, BARE_EDITABLE, paragraph))) throw new Error('the plain editable region did not take the focus');
    await h.sleep(1000);
    await h.keys(app, sequence);
    await h.sleep(500);
    const bare = await h.js(app, 'return window.__benchLatencies;');
    if (bare.length < KEYSTROKES * 0.9) throw new Error(`only ${bare.length} of ${KEYSTROKES} plain keystrokes were measured`);
    console.log(`page_keystroke_to_paint_bare_median: ${percentile(bare, 0.5).toFixed(2)} ms`);
    console.log(`page_keystroke_to_paint_bare_p95: ${percentile(bare, 0.95).toFixed(2)} ms`);
  }
  await h.sleep(1500);
  await stop(app);
  if (FIRST_PAINT) {
    // Second start: the stored folder and session open the full shell at once.
    let started;
    ({ app, started } = await launch(profile));
    const paint = await h.waitFor('the first paint', () => h.js(app, `
      if (!document.getElementById('editor-container')) return null;
      const entry = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')
        || performance.getEntriesByType('paint')[0];
      return entry ? { at: performance.timeOrigin + entry.startTime, how: entry.name } : { at: Date.now(), how: 'poll' };`), 30000);
    console.log(`page_start_to_first_painted_shell: ${Math.max(0, paint.at - started).toFixed(0)} ms`);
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
