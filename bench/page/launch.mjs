// Starting the app for the page benchmarks, finding its processes, and the
// prose they type into.
import { spawn, spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { App, appBinary, freePort } from '../../tests/e2e/support/app.js';
import { newSession, request } from '../../tests/e2e/support/webdriver.js';
import * as h from '../../tests/e2e/support/page.js';

const driverBinary = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

// Like the end-to-end harness, but on a given profile so that a second start
// finds the folder and session the first one left.
// `watchRestore`: look for the restored shell from the moment the session
// exists, before the page has finished loading; and for the program's first
// window to be mapped (`mapped`, null without xdotool).
export async function launch(profile, { watchRestore = false } = {}) {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const env = { ...process.env, ...profile.env, MOSSQUILL_TEST_DIALOGS: join(profile.dir, 'dialogs.json') };
  writeFileSync(env.MOSSQUILL_TEST_DIALOGS, '{}');
  const driver = spawn(driverBinary, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
  await h.waitFor('WebKitWebDriver', () => request(base, 'GET', '/status').then((v) => v?.ready));
  const mapped = watchRestore ? windowMapped(driver.pid) : Promise.resolve(null);
  const session = await newSession(base, { 'webkitgtk:browserOptions': { binary: appBinary, args: ['--automation'] } });
  await session.setTimeouts({ script: 60000, pageLoad: 10000 });
  const app = new App(profile, driver, session, base);
  const started = processStartedAt(childOf(driver.pid));
  const restored = watchRestore ? await restoredShellPainted(session) : null;
  await app.waitForPage();
  return { app, started, restored, mapped: await mapped };
}

// When the first window of the program WebKitWebDriver starts is mapped, in
// milliseconds since the epoch; null where xdotool is missing. Polls from
// before the program exists, every few milliseconds.
async function windowMapped(driverPid) {
  if (spawnSync('xdotool', ['version'], { stdio: 'ignore' }).status !== 0) return null;
  const until = Date.now() + 60000;
  let program = null;
  while (Date.now() < until) {
    if (program === null) {
      try {
        program = childOf(driverPid);
      } catch {
        // not started yet
      }
    }
    if (program !== null) {
      const found = await new Promise((resolve) => {
        const search = spawn('xdotool', ['search', '--onlyvisible', '--pid', String(program)], { stdio: 'ignore' });
        search.on('exit', (code) => resolve(code === 0));
        search.on('error', () => resolve(false));
      });
      if (found) return Date.now();
    }
    await h.sleep(5);
  }
  return null;
}

// Retries while the web view has no page of the app's yet (a script on the
// page before it is dropped by the navigation).
async function restoredShellPainted(session) {
  const until = Date.now() + 60000;
  while (Date.now() < until) {
    const result = await session.executeAsync(RESTORED_SHELL_PAINTED).catch(() => null);
    if (result) return result;
    await h.sleep(10);
  }
  throw new Error('the shell with the restored document was not painted within 60 s');
}

// A process's fields in /proc/PID/stat after its name: [0] is the state,
// [1] the parent, [19] the start in clock ticks after boot.
export function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

// A process and every process below it.
export function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(statFields(entry)[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const all = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.shift();
    all.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return all;
}

// The web processes among a process and those below it.
export function webProcesses(root) {
  return processTree(root).filter((pid) => {
    try {
      return /WebProces/.test(readFileSync(`/proc/${pid}/comm`, 'utf8'));
    } catch {
      return false; // gone meanwhile
    }
  });
}

// The program WebKitWebDriver started: its child process.
export function childOf(parent) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (Number(statFields(entry)[1]) === parent) return Number(entry);
    } catch {
      // gone meanwhile
    }
  }
  throw new Error(`no process started by WebKitWebDriver (${parent})`);
}

// When the process started, in milliseconds since the epoch (the clock the
// page's performance.timeOrigin uses); the kernel counts 100 ticks a second.
export function processStartedAt(pid) {
  const bootedAt = Date.now() - Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]) * 1000;
  return bootedAt + Number(statFields(pid)[19]) * 10;
}

export async function stop(app) {
  await app.session.delete().catch(() => undefined);
  app.driver.kill('SIGTERM');
  await h.sleep(500);
}

// Resolves with the time of the first frame drawn after the shell shows the
// restored document ('already' when it showed it before this script ran).
const RESTORED_SHELL_PAINTED = `
const done = arguments[0];
if (!location.href.startsWith('mossquill://localhost/')) return done(null);
const shown = () => {
  const content = document.querySelector('#editor-container .editor-pane .cm-content');
  return !!content && content.textContent.length > 200;
};
// frame: when that frame began (its paint follows in the same update; the
// task after it may wait behind other work of the page).
const painted = (already) => requestAnimationFrame(() => {
  const frame = performance.timeOrigin + performance.now();
  const channel = new MessageChannel();
  channel.port1.onmessage = () => done({ at: performance.timeOrigin + performance.now(), frame, already });
  channel.port2.postMessage(null);
});
if (shown()) painted(true);
else {
  const observer = new MutationObserver(() => {
    if (!shown()) return;
    observer.disconnect();
    painted(false);
  });
  observer.observe(document, { subtree: true, childList: true, characterData: true });
}`;

// Real prose: the novels bench/grammar/prose.sh writes (or the file named by
// PAGE_BENCH_PROSE), their wrapped lines joined into paragraphs, chapter
// lines made headings, cut after `words` words.
export function proseText(dir) {
  if (process.env.PAGE_BENCH_PROSE) return readFileSync(process.env.PAGE_BENCH_PROSE, 'utf8');
  const out = join(dir, 'prose.txt');
  const script = fileURLToPath(new URL('../grammar/prose.sh', import.meta.url));
  const result = spawnSync('bash', [script, out], { stdio: ['ignore', 'ignore', 'inherit'] });
  if (result.status !== 0) throw new Error('could not prepare the prose (bench/grammar/prose.sh)');
  return readFileSync(out, 'utf8');
}

export function proseParagraphs(prose) {
  return prose.split(/\n[ \t]*\n/).map((p) => p.replace(/\s*\n\s*/g, ' ').trim()).filter((p) => p !== '');
}

export function manuscript(paragraphs, words) {
  const out = [];
  let count = 0;
  for (const paragraph of paragraphs) {
    if (count >= words) break;
    if (/^chapter [0-9ivxlc]+\.?$/i.test(paragraph)) {
      out.push(`## ${paragraph}`);
      continue;
    }
    const taken = paragraph.split(/\s+/).slice(0, words - count);
    count += taken.length;
    out.push(taken.join(' '));
  }
  return out.join('\n\n') + '\n';
}

