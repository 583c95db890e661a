// Starts the real app (build/tests/mossquill --automation) under WebKitWebDriver
// with a fresh profile (HOME and the XDG folders in a temporary directory),
// and gives the tests what they need: calling commands from a page as the
// bridge does, watching events, scripting the native dialogs and reading the
// log of what the native side did.
//
// Test seams of the app (honoured only with --automation, in test builds):
//   MOSSQUILL_TEST_DIALOGS  JSON file {"save": [...], "folder": [...], "message": [...]}
//                           of answers, read at start-up and taken in order
//                           (null = dismissed); give them to startApp({dialogs})
//   MOSSQUILL_TEST_LOG      JSON lines of dialogs shown, addresses opened, restarts
//   MOSSQUILL_TEST_UPDATER_ENDPOINT, _PUBKEY, _CA
//                           a test update feed, its minisign public key (Base64
//                           of the key file) and the authority of its certificate
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { newSession, request } from './webdriver.js';

export const repoRoot = resolve(import.meta.dirname, '../../..');
// The tests' build of the app (with its test seams), not the writer's build/mossquill.
export const appBinary = process.env.MOSSQUILL_BINARY ?? join(repoRoot, process.env.BUILD ?? 'build', 'tests', 'mossquill');
const driverBinary = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

export async function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function waitFor(what, probe, timeoutMs = 15000, intervalMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    await sleep(intervalMs);
  }
  throw new Error(`Timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
}

// Without a window manager the input focus is given by hand.
function focusMainWindow() {
  let ids = [];
  try {
    ids = execFileSync('xdotool', ['search', '--name', '^mossquill$']).toString().split('\n').filter(Boolean);
  } catch {
    return;
  }
  for (const id of ids) {
    try {
      execFileSync('xdotool', ['windowfocus', '--sync', id], { stdio: 'ignore' });
    } catch {
      // the unmapped leader window cannot take the focus
    }
  }
}

export function freshProfile() {
  const dir = mkdtempSync(join(tmpdir(), 'mossquill-e2e-'));
  const env = {
    HOME: join(dir, 'home'),
    XDG_DATA_HOME: join(dir, 'data'),
    XDG_CONFIG_HOME: join(dir, 'config'),
    XDG_CACHE_HOME: join(dir, 'cache'),
    XDG_STATE_HOME: join(dir, 'state'),
  };
  for (const path of Object.values(env)) mkdirSync(path, { recursive: true });
  return { dir, env };
}

/** The page's `invoke` as the bridge does it, run inside the current window. */
const INVOKE_SCRIPT = `
const [command, args, done] = arguments;
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.mossquill;
if (!handler) { done({ transport: 'no message handler' }); return; }
handler.postMessage({ cmd: command, args: JSON.stringify(args) }).then(async (raw) => {
  if (typeof raw !== 'string') { done({ transport: 'unexpected reply ' + typeof raw }); return; }
  const envelope = JSON.parse(raw);
  if (!envelope.ok) { done({ ok: false, error: envelope.error, raw }); return; }
  if (typeof envelope.binary === 'string') {
    const response = await fetch('/__ipc/reply/' + encodeURIComponent(envelope.binary));
    done({ ok: true, bytes: Array.from(new Uint8Array(await response.arrayBuffer())), raw });
    return;
  }
  done({ ok: true, value: envelope.value, raw });
}, (error) => done({ transport: String(error) }));`;

/** A call with a raw body, as the bridge posts it. */
const POST_BYTES_SCRIPT = `
const [command, bytes, headers, done] = arguments;
fetch('/__ipc/' + encodeURIComponent(command), { method: 'POST', body: new Uint8Array(bytes), headers })
  .then(async (response) => {
    const kind = response.headers.get('x-mossquill-reply');
    if (kind === 'binary') done({ ok: true, bytes: Array.from(new Uint8Array(await response.arrayBuffer())) });
    else if (kind === 'json') { const e = await response.json(); done(e.ok ? { ok: true, value: e.value } : { ok: false, error: e.error }); }
    else done({ transport: 'status ' + response.status });
  }, (error) => done({ transport: String(error) }));`;

/**
 * Records every event the native side hands this page, then passes it on to
 * the page, except the names in `swallow` (so that a test can watch the
 * close request without the page acting on it).
 */
const WATCH_EVENTS_SCRIPT = `
const swallow = arguments[0] || [];
if (!window.__e2eEvents) {
  window.__e2eEvents = [];
  const previous = window.__mossquillReceive;
  window.__mossquillReceive = (name, payload) => {
    window.__e2eEvents.push({ name, payload: JSON.parse(payload) });
    if (!window.__e2eSwallow.includes(name) && typeof previous === 'function') previous(name, payload);
  };
}
window.__e2eSwallow = swallow;
return true;`;

export class App {
  constructor(profile, driver, session, base) {
    this.profile = profile;
    this.driver = driver;
    this.session = session;
    this.base = base;
    this.logPath = join(profile.dir, 'native-log.jsonl');
    this.dialogsPath = join(profile.dir, 'dialogs.json');
    this.output = () => '';
  }

  /** Calls a command from the current window; {ok, value} or {ok: false, error}. */
  async invoke(command, args = {}) {
    const result = await this.session.executeAsync(INVOKE_SCRIPT, command, args);
    if (result.transport) throw new Error(`invoke ${command}: ${result.transport}`);
    return result;
  }

  /** Calls a command with a raw body (an array of byte values) and headers. */
  async invokeBytes(command, bytes, headers = {}) {
    const result = await this.session.executeAsync(POST_BYTES_SCRIPT, command, bytes, headers);
    if (result.transport) throw new Error(`invoke ${command}: ${result.transport}`);
    return result;
  }

  async watchEvents({ swallow = [] } = {}) {
    await this.session.execute(WATCH_EVENTS_SCRIPT, swallow);
  }

  async events() {
    return this.session.execute('return window.__e2eEvents || [];');
  }

  /** Waits until the current window has received an event of this name. */
  async waitForEvent(name, timeoutMs = 10000) {
    return waitFor(`event ${name}`, async () => {
      const seen = await this.events();
      return seen.find((e) => e.name === name);
    }, timeoutMs);
  }

  /** The lines the native side wrote to the test log. */
  nativeLog() {
    if (!existsSync(this.logPath)) return [];
    return readFileSync(this.logPath, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }

  /** Waits for the window whose page is `page` and makes it current. */
  async switchToPage(page, timeoutMs = 10000) {
    return waitFor(`window ${page}`, async () => {
      for (const handle of await this.session.windowHandles()) {
        await this.session.switchToWindow(handle);
        const href = await this.session.execute('return location.href;').catch(() => '');
        if (href.endsWith('/' + page)) return handle;
      }
      return null;
    }, timeoutMs, 100);
  }

  async waitForPage() {
    await waitFor('the page', async () => {
      const state = await this.session.execute('return [location.href, document.readyState];');
      return state[0].startsWith('mossquill://localhost/') && state[1] === 'complete';
    });
  }

  /**
   * Reloads the current window's page and waits for the new one: the old
   * page is marked first, so a page still complete before the reload starts
   * is not taken for the new one.
   */
  async reloadPage() {
    await this.session.execute('window.__e2eBeforeReload = true; location.reload(); return true;');
    await waitFor('the reloaded page', async () => {
      const state = await this.session.execute('return [location.href, document.readyState, !!window.__e2eBeforeReload];');
      return state[0].startsWith('mossquill://localhost/') && state[1] === 'complete' && !state[2];
    });
  }

  /** Sends keys to the main window through the X server (menu accelerators, global shortcuts). */
  pressKeys(keys) {
    focusMainWindow();
    execFileSync('xdotool', ['key', '--clearmodifiers', ...keys]);
  }

  async close() {
    try {
      // A driver whose page crashed can leave the delete unanswered; the
      // file must still end, so the wait is bounded.
      await Promise.race([
        this.session.delete(),
        new Promise((_, fail) => setTimeout(() => fail(new Error('no answer')), 10000).unref()),
      ]);
    } catch {
      // the app may be gone already
    }
    try {
      process.kill(-this.driver.pid, 'SIGTERM');
    } catch {
      this.driver.kill('SIGTERM');
    }
    await new Promise((done) => {
      if (this.driver.exitCode !== null) done();
      else this.driver.once('exit', done);
      setTimeout(done, 3000);
    });
    await removeProfile(this.profile.dir);
  }
}

// The app may still be writing its web data for a moment after the session ends.
async function removeProfile(dir) {
  for (let attempt = 0; ; attempt++) {
    try {
      rmSync(dir, { recursive: true, force: true });
      return;
    } catch (error) {
      if (attempt >= 20) throw error;
      await sleep(100);
    }
  }
}

/**
 * Starts WebKitWebDriver and, through it, the app with a fresh profile.
 * `binary` runs another copy of the program; `env` adds variables (test seams).
 */
export async function startApp({ dialogs = {}, binary = appBinary, env: extraEnv = {} } = {}) {
  const profile = freshProfile();
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const env = {
    ...process.env,
    ...profile.env,
    MOSSQUILL_TEST_LOG: join(profile.dir, 'native-log.jsonl'),
    MOSSQUILL_TEST_DIALOGS: join(profile.dir, 'dialogs.json'),
    ...extraEnv,
  };
  writeFileSync(env.MOSSQUILL_TEST_DIALOGS, JSON.stringify(dialogs));
  // Its own process group, so closing ends the app it started too, even when
  // a crashed page left the app behind.
  const driver = spawn(driverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  let output = '';
  driver.stdout.on('data', (d) => (output += d));
  driver.stderr.on('data', (d) => (output += d));
  try {
    await waitFor('WebKitWebDriver', () => request(base, 'GET', '/status').then((v) => v?.ready));
    const session = await newSession(base, {
      'webkitgtk:browserOptions': { binary, args: ['--automation'] },
    });
    await session.setTimeouts({ script: 15000, pageLoad: 3000 });
    const app = new App(profile, driver, session, base);
    app.output = () => output;
    await app.waitForPage();
    return app;
  } catch (error) {
    driver.kill('SIGKILL');
    rmSync(profile.dir, { recursive: true, force: true });
    error.message += `\n--- driver output ---\n${output}`;
    throw error;
  }
}

export { waitFor, sleep };
