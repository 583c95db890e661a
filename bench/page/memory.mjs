// The memory benchmark: what the app holds with a 100,000-word document of
// real prose open after its checks, beside the same WebKitGTK's MiniBrowser
// holding the same text in an editable page; both measured in one run,
// taking turns.
//   page_memory_app_pss: PSS summed over the app's processes (the program,
//     its web process, network process and any other helper it started),
//     from /proc/PID/smaps_rollup, while WebKitWebDriver drives it (the
//     document opened through the palette); and the parts: _ui, _web,
//     _network.
//   page_memory_minibrowser_pss: the same sum over MiniBrowser's processes.
//   page_memory_app_over_minibrowser: the first over the second.
//   page_memory_app_direct_pss and page_memory_app_direct_over_minibrowser:
//     the same app started again on that profile as a writer starts it, with
//     no WebDriver and no automation session in it, restoring the document;
//     read once its adverb finder has started and the processes have come to
//     rest (under 0.15 of a core for two seconds), after the same wait.
//   Where the app's memory is, as a writer starts it (the same rounds):
//   page_memory_app_direct_program_heap: the program's anonymous memory (its
//     heap: the grammar engine's word data, models and rules; GTK's own);
//   page_memory_app_direct_program_embedded_data: the pages of the program's
//     own file mapped in (its code and the embedded data it has read);
//   page_memory_app_direct_program_libraries: the program's share of the
//     shared libraries it maps (WebKit's, GTK's, Mesa's with LLVM's
//     relocated data), most of it the same in MiniBrowser's program;
//   page_memory_app_direct_web_heap: the web process's anonymous memory (the
//     page's script, editor, document and workers, WebKit's own);
//   page_memory_app_direct_web_at_finder_start: the web process when the
//     program's adverb finder started (its first request): the shell with
//     the restored document in its editor, before the checks;
//   page_memory_app_direct_web_since_finder_start: what the web process
//     gained from then to rest: the spelling list and the checks' marks;
//   page_memory_app_direct_workers: the workers the web process runs.
//   page_memory_app_web_heap_before_scrolling and _after_scrolling: the web
//     process's anonymous memory under WebDriver with the document open after
//     its checks (read with page_memory_app_pss), and again after the writer
//     has read on through 30 screens (one at a time, each left for its marks,
//     then the same wait as the other readings): what the session keeps of
//     the marks' work, which a reading at start does not see (first round
//     only).
//   page_memory_minibrowser_program_heap and
//   page_memory_minibrowser_program_libraries: the same two parts of
//     MiniBrowser's own process, to set beside the program's.
//   page_memory_minibrowser_without_compositing_pss and
//   page_memory_app_over_minibrowser_without_compositing: MiniBrowser with
//     composited layers off.
//   page_memory_minibrowser_cpu_painting_pss and
//   page_memory_app_over_minibrowser_cpu_painting: MiniBrowser painting its
//     layers on the CPU, as the app does where GL is software, so that what
//     the app saves by painting that way is not counted as its own.
// Each figure is the median of the rounds (PAGE_MEMORY_ROUNDS, 3 by default),
// but MiniBrowser's two variants, read in the first round only: on a quiet
// machine their medians read the same MiB in every run, and each reading
// costs a start and the wait.
// Run: make the app (build/tests/mossquill, or MOSSQUILL_BINARY=...), then
//   xvfb-run -a node bench/page/memory.mjs    (or build/bench/bench-page-memory)
// Knobs: PAGE_BENCH_PROSE=FILE, PAGE_BENCH_WORDS=N, PAGE_MEMORY_SETTLE_MS=N
// (the wait after the checks before reading), MINIBROWSER=PATH.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { appBinary, freshProfile } from '../../tests/e2e/support/app.js';
import * as h from '../../tests/e2e/support/page.js';
import { childOf, launch, manuscript, processTree as tree, proseParagraphs, proseText, statFields, stop, webProcesses } from './launch.mjs';

const WORDS = Number(process.env.PAGE_BENCH_WORDS ?? 100_000);
const ROUNDS = Math.max(1, Number(process.env.PAGE_MEMORY_ROUNDS ?? 3));
const SETTLE_MS = Number(process.env.PAGE_MEMORY_SETTLE_MS ?? 10000);
const MINIBROWSER = process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

function processName(pid) {
  return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
}

function pssKiB(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const match = /^Pss:\s+(\d+) kB/m.exec(rollup);
  if (!match) throw new Error(`no Pss in /proc/${pid}/smaps_rollup`);
  return Number(match[1]);
}

// PSS in MiB of a process tree, in all and by kind of process.
function treePss(root) {
  const parts = { ui: 0, web: 0, network: 0, other: 0 };
  for (const pid of tree(root)) {
    let kib;
    let name;
    try {
      kib = pssKiB(pid);
      name = processName(pid);
    } catch {
      continue;
    }
    const kind = pid === root ? 'ui' : /WebProcess|WebKitWebProces/.test(name) ? 'web'
      : /NetworkProcess|WebKitNetworkPr/.test(name) ? 'network' : 'other';
    parts[kind] += kib / 1024;
  }
  return { total: parts.ui + parts.web + parts.network + parts.other, ...parts };
}

const SCROLL_SCREENS = 30;

const markCount = (app) => h.js(app, 'return document.querySelectorAll(".cm-grammar, .cm-misspelled, .cm-adverb").length;');

// PSS in MiB of a process's anonymous mappings, of those of one file and of
// the shared libraries'.
function smapsParts(pid, file) {
  const smaps = readFileSync(`/proc/${pid}/smaps`, 'utf8');
  let anonymous = 0;
  let ofFile = 0;
  let libraries = 0;
  let path = null;
  for (const line of smaps.split('\n')) {
    const mapping = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$/.exec(line);
    if (mapping) {
      path = mapping[1];
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (!pss) continue;
    if (path === '' || path === '[heap]' || path.startsWith('[anon')) anonymous += Number(pss[1]) / 1024;
    else if (file && path === file) ofFile += Number(pss[1]) / 1024;
    else if (/\.so(\.[\d.]+)?$/.test(path)) libraries += Number(pss[1]) / 1024;
  }
  return { anonymous, ofFile, libraries };
}

// Whether the program's adverb finder has started: the thread that holds its
// engine is named so while it serves.
function finderStarted(pid) {
  return readdirSync(`/proc/${pid}/task`).some((task) => {
    try {
      return readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim() === 'mq-adverbs';
    } catch {
      return false; // ended meanwhile
    }
  });
}

// The workers a web process runs (WebKit names their threads so).
function workerThreads(pid) {
  let count = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      if (readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').startsWith('WebCore: Worker')) count++;
    } catch {
      // ended meanwhile
    }
  }
  return count;
}

// CPU time used by a process tree, in clock ticks.
function treeTicks(root) {
  let ticks = 0;
  for (const pid of tree(root)) {
    try {
      const fields = statFields(pid);
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // gone meanwhile
    }
  }
  return ticks;
}

// The program started on `profile` without WebDriver restores the document
// and checks it: its adverb finder has started, and the processes have then
// used under 0.15 of a core for two seconds.
async function directRound(profile) {
  const program = spawn(appBinary, [], { env: { ...process.env, ...profile.env }, stdio: 'ignore' });
  try {
    // The web process as it was just before the adverb finder started.
    let atFinderStart = null;
    let last = null;
    await h.waitFor('the restored app\'s checks', () => {
      const started = finderStarted(program.pid);
      for (const pid of webProcesses(program.pid)) {
        try {
          if (!started) last = pssKiB(pid) / 1024;
          else atFinderStart ??= last;
        } catch {
          // ended meanwhile
        }
      }
      return started;
    }, 60000, 20);
    let before = treeTicks(program.pid);
    await h.waitFor('the restored app at rest', async () => {
      await h.sleep(2000);
      const now = treeTicks(program.pid);
      // At rest the caret's blinking and the timers take under a tenth of a core.
      const idle = now - before <= 30;
      before = now;
      return idle;
    }, 60000);
    await h.sleep(SETTLE_MS);
    const figures = treePss(program.pid);
    const web = webProcesses(program.pid)[0];
    const programParts = smapsParts(program.pid, readlinkSync(`/proc/${program.pid}/exe`));
    return {
      ...figures,
      program_heap: programParts.anonymous,
      program_embedded_data: programParts.ofFile,
      program_libraries: programParts.libraries,
      web_heap: web ? smapsParts(web).anonymous : 0,
      web_at_finder_start: atFinderStart ?? 0,
      web_since_finder_start: atFinderStart === null ? 0 : figures.web - atFinderStart,
      workers: web ? workerThreads(web) : 0,
    };
  } finally {
    program.kill('SIGTERM');
    await new Promise((resolve) => {
      if (program.exitCode !== null) resolve();
      program.once('exit', resolve);
      setTimeout(resolve, 10000).unref();
    });
  }
}

// The web process's anonymous memory now and after 30 screens read on from
// the document's top, each screen shown long enough for its marks (the
// adverb marks come 300 ms after a change, the grammar marks' check after
// them).
async function scrolledThrough(app) {
  const web = webProcesses(childOf(app.driver.pid))[0];
  const before = smapsParts(web).anonymous;
  const tops = [];
  for (let screen = 0; screen < SCROLL_SCREENS; screen++) {
    tops.push(await h.js(app, `const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
      view.scrollDOM.scrollTop += view.scrollDOM.clientHeight; return view.scrollDOM.scrollTop;`));
    await h.sleep(900);
  }
  // A document that did not move would read the marks of one screen.
  if (!(tops.at(-1) > tops[0])) throw new Error(`the document did not scroll (${tops[0]} to ${tops.at(-1)})`);
  await h.sleep(SETTLE_MS);
  return { before, after: smapsParts(web).anonymous };
}

async function appRound(text, { scrolling = false } = {}) {
  const profile = freshProfile();
  try {
    const { app } = await launch(profile);
    const folder = h.makeFolder(app, 'Long Novel', { 'novel.md': text });
    await h.js(app, 'localStorage.setItem("mossquill_review", "true"); return true;');
    await h.openFolder(app, folder);
    await h.openDocument(app, 'novel.md');
    // After the checks: their marks on the visible lines.
    await h.waitFor('the checks\' marks', async () => (await markCount(app)) > 0, 60000);
    await h.sleep(SETTLE_MS);
    const figures = treePss(childOf(app.driver.pid));
    // Read on in the same session: a session started again for it would
    // only repeat the start, the checks and the wait before this reading.
    const scrolled = scrolling ? await scrolledThrough(app) : null;
    await stop(app);
    const direct = await directRound(profile);
    return { automated: figures, direct, scrolled };
  } finally {
    rmSync(profile.dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

async function miniBrowserRound(page, extraEnv = {}) {
  const env = { ...process.env, ...extraEnv };
  const browser = spawn(MINIBROWSER, [pathToFileURL(page).href], { stdio: 'ignore', env });
  try {
    await h.waitFor('MiniBrowser\'s web process', () => webProcesses(browser.pid).length > 0, 60000);
    await h.sleep(SETTLE_MS);
    const own = smapsParts(browser.pid);
    return { ...treePss(browser.pid), program_heap: own.anonymous, program_libraries: own.libraries };
  } finally {
    // Its processes gone before the next reading, so that none shares pages
    // with it.
    const processes = tree(browser.pid);
    browser.kill('SIGTERM');
    await h.waitFor('MiniBrowser\'s processes to end', () => processes.every((pid) => !existsSync(`/proc/${pid}`)), 10000, 20)
      .catch(() => undefined);
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
}

// Prints the median of the rounds' figures of one process tree, in all and
// by part, under `name`; gives the total.
function printPss(name, rounds) {
  const of = (key) => median(rounds.map((f) => f[key]));
  console.log(`${name}: ${of('total').toFixed(0)} MiB`);
  for (const key of ['ui', 'web', 'network', 'other']) console.log(`${name}_${key}: ${of(key).toFixed(0)} MiB`);
  return of('total');
}

if (!existsSync(MINIBROWSER)) throw new Error(`no MiniBrowser at ${MINIBROWSER} (the webkit2gtk package's; MINIBROWSER=PATH)`);
const work = freshProfile();
try {
  const text = manuscript(proseParagraphs(proseText(work.dir)), WORDS);
  const page = join(work.dir, 'page.html');
  // The text as the editor shows it: one block a paragraph, in a text column,
  // editable.
  writeFileSync(page, '<!doctype html><meta charset="utf-8"><body contenteditable="true" '
    + 'style="max-width:75ch;margin:0 auto;font:18px serif;white-space:pre-wrap">'
    + text.split('\n\n').map((p) => `<div>${escapeHtml(p)}</div>`).join('') + '</body>');
  const ours = [];
  const theirs = [];
  const flat = [];
  const cpu = [];
  for (let round = 0; round < ROUNDS; round++) {
    ours.push(await appRound(text, { scrolling: round === 0 }));
    theirs.push(await miniBrowserRound(page));
    if (round > 0) continue;
    flat.push(await miniBrowserRound(page, { WEBKIT_DISABLE_COMPOSITING_MODE: '1' }));
    cpu.push(await miniBrowserRound(page, { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' }));
  }
  const app = printPss('page_memory_app_pss', ours.map((f) => f.automated));
  const peer = printPss('page_memory_minibrowser_pss', theirs);
  console.log(`page_memory_app_over_minibrowser: ${(app / peer).toFixed(2)} x`);
  const flatTotal = median(flat.map((f) => f.total));
  console.log(`page_memory_minibrowser_without_compositing_pss: ${flatTotal.toFixed(0)} MiB`);
  console.log(`page_memory_app_over_minibrowser_without_compositing: ${(app / flatTotal).toFixed(2)} x`);
  const direct = printPss('page_memory_app_direct_pss', ours.map((f) => f.direct));
  console.log(`page_memory_app_direct_over_minibrowser: ${(direct / peer).toFixed(2)} x`);
  for (const part of ['program_heap', 'program_embedded_data', 'program_libraries', 'web_heap', 'web_at_finder_start', 'web_since_finder_start']) {
    console.log(`page_memory_app_direct_${part}: ${median(ours.map((f) => f.direct[part])).toFixed(0)} MiB`);
  }
  console.log(`page_memory_app_direct_workers: ${median(ours.map((f) => f.direct.workers))}`);
  const { scrolled } = ours[0];
  console.log(`page_memory_app_web_heap_before_scrolling: ${scrolled.before.toFixed(0)} MiB`);
  console.log(`page_memory_app_web_heap_after_scrolling: ${scrolled.after.toFixed(0)} MiB`);
  for (const part of ['program_heap', 'program_libraries']) {
    console.log(`page_memory_minibrowser_${part}: ${median(theirs.map((f) => f[part])).toFixed(0)} MiB`);
  }
  const cpuTotal = median(cpu.map((f) => f.total));
  console.log(`page_memory_minibrowser_cpu_painting_pss: ${cpuTotal.toFixed(0)} MiB`);
  console.log(`page_memory_app_over_minibrowser_cpu_painting: ${(app / cpuTotal).toFixed(2)} x`);
} finally {
  rmSync(work.dir, { recursive: true, force: true });
}
