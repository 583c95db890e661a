// AI assistance through the real app, against a stand-in AI server on
// 127.0.0.1: the palette question, ghost text from "+++", the Sounding Board
// in its panel and its own window, Structural Review marks, and AI off.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot, startApp, waitFor } from './support/app.js';
import { THEMES, keepScreenshot, screenshot, pixel, setTheme, settle } from './support/screen.js';
import * as h from './support/page.js';

const MOCK = join(repoRoot, 'tests', 'native', 'support', 'mock_ai_server.py');
const WITH_SECRET_SERVICE = join(repoRoot, 'scripts', 'with-secret-service');
// The stand-in server and the test keyring come with the native AI commands;
// a build without them has nothing to test here.
const skip = existsSync(MOCK) && existsSync(WITH_SECRET_SERVICE) ? false : 'the native AI commands are not in this build';
// How long the status line keeps a routine message.
const STATUS_LINE_MS = 2000;
const DOCUMENT = '# Storm\n\nThe storm came early. Nobody spoke at dinner. She counted the windows twice.\n\nThe end came slowly';

let app;
let mock;
let folder;
const js = (script, ...args) => h.js(app, script, ...args);
const VIEW = "const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;";
const text = () => js(`${VIEW} return view.state.doc.toString();`);
const status = () => h.statusText(app);

// The stand-in server: routes are read afresh for every request, every request is logged.
async function startMock(dir) {
  const routes = join(dir, 'ai-routes.json');
  const log = join(dir, 'ai-requests.jsonl');
  writeFileSync(routes, '{}');
  writeFileSync(log, '');
  const child = spawn('python3', [MOCK, '--routes', routes, '--log', log, '--lifetime', '600'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((done, fail) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /PORT (\d+)/.exec(out);
      if (m) done(Number(m[1]));
    });
    child.once('exit', () => fail(new Error('the mock AI server ended')));
  });
  return {
    child,
    port,
    answer(content, extra = {}) {
      const body = JSON.stringify({ choices: [{ message: { content }, finish_reason: 'stop' }] });
      writeFileSync(routes, JSON.stringify({ 'POST /v1/chat/completions': { status: 200, body, headers: { 'content-type': 'application/json' }, ...extra } }));
    },
    hang() {
      writeFileSync(routes, JSON.stringify({ 'POST /v1/chat/completions': { hang: true } }));
    },
    requests() {
      return readFileSync(log, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    },
    clear() {
      writeFileSync(log, '');
    },
  };
}

const chats = () => mock.requests().filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body));

async function setEditor(content, anchor, head = anchor) {
  await js(`${VIEW} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] },
    selection: { anchor: arguments[1], head: arguments[2] } }); view.focus(); return true;`, content, anchor, head);
}

// The API key store is the Secret Service: the app runs inside a session bus
// of its own with an unlocked test keyring, which ends with this file.
let keyring;
async function startKeyring() {
  const child = spawn('bash', [WITH_SECRET_SERVICE, 'bash', '-c', 'echo "BUS $DBUS_SESSION_BUS_ADDRESS"; sleep 600'],
    { stdio: ['ignore', 'pipe', 'inherit'], detached: true });
  const address = await new Promise((done, fail) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /BUS (\S+)/.exec(out);
      if (m) done(m[1]);
    });
    child.once('exit', () => fail(new Error('the test keyring did not start')));
  });
  return { child, address };
}

before(async () => {
  if (skip) return;
  keyring = await startKeyring();
  // Every native message box in order: the destination confirmation, then one
  // consent per feature (all answered with the first button).
  app = await startApp({
    dialogs: { message: Array.from({ length: 20 }, () => 0) },
    env: { DBUS_SESSION_BUS_ADDRESS: keyring.address },
  });
  mock = await startMock(app.profile.dir);
  folder = h.makeFolder(app, 'Novel', { 'a.md': DOCUMENT });
  const set = await app.invoke('set_ai_destination', { provider: 'custom', baseUrl: `http://127.0.0.1:${mock.port}/v1`, model: 'mock-model' });
  assert.deepEqual({ ok: set.ok, value: set.value }, { ok: true, value: true });
  await h.openFolder(app, folder);
  await h.openDocument(app, 'a.md');
});

after(async () => {
  mock?.child.kill();
  await app?.close();
  if (keyring) {
    try {
      process.kill(-keyring.child.pid, 'SIGTERM');
    } catch {
      // already gone
    }
  }
});

describe('the palette question', { skip }, () => {
  it('sends the instructions with the text around the cursor and shows the answer as text', async () => {
    mock.clear();
    mock.answer('Shorten the <b>second</b> sentence.');
    await setEditor(DOCUMENT, 20);
    await h.runPaletteEntry(app, '?How is the pacing?', 'Ask:');
    await waitFor('the answer', () => js('return !!document.querySelector("#palette-results .palette-ai-answer");'));
    const [body] = chats();
    assert.equal(body.model, 'mock-model');
    assert.match(body.messages[0].content, /^You are a helpful writing assistant embedded in a minimal text editor\./);
    assert.ok(body.messages[0].content.includes('Active File: a.md\n'));
    assert.ok(body.messages[0].content.includes(`"""\n${DOCUMENT}\n"""`));
    assert.deepEqual(body.messages.at(-1), { role: 'user', content: 'How is the pacing?' });
    const shown = await js(`const r = document.getElementById('palette-results');
      return { answer: r.querySelector('.palette-ai-answer').textContent, bold: !!r.querySelector('b'),
        action: r.querySelector('.palette-item.selected').textContent };`);
    assert.deepEqual(shown, { answer: 'Shorten the <b>second</b> sentence.', bold: false, action: 'Press Enter to Insert at Cursor' });
    await h.keys(app, [h.KEYS.escape]);
  });

  it('makes a replace-selection answer a proposal that Tab accepts', async () => {
    mock.clear();
    mock.answer('[ACTION: REPLACE_SELECTION] No one said a word at dinner.');
    const from = DOCUMENT.indexOf('Nobody');
    await setEditor(DOCUMENT, from, from + 'Nobody spoke at dinner.'.length);
    await h.runPaletteEntry(app, '?Rewrite this', 'Ask:');
    await waitFor('the finished proposal', () => js(`return [...document.querySelectorAll('.swap-block-text')]
      .some((e) => e.textContent === 'No one said a word at dinner.');`));
    assert.ok(chats()[0].messages[0].content.includes('Currently Selected Text: "Nobody spoke at dinner."'));
    await h.keys(app, ['\uE004']);
    await waitFor('the accepted text', async () => (await text()).includes('No one said a word at dinner. She counted'));
  });
});

describe('ghost text from "+++"', { skip }, () => {
  it('typing while the spinner shows cancels the request and inserts nothing', async () => {
    mock.clear();
    mock.hang();
    await setEditor(DOCUMENT, DOCUMENT.length);
    await h.keys(app, ['.', ' ', '+', '+', '+']);
    await waitFor('the spinner', () => js('return !!document.querySelector(".editor-pane.active .ghost-spinner");'));
    await waitFor('the request', () => mock.requests().some((r) => r.method === 'POST'));
    await h.keys(app, ['x']);
    await waitFor('the closed connection', () => mock.requests().some((r) => r.event === 'closed'));
    assert.equal(await text(), `${DOCUMENT}. x`);
    assert.equal(await js('return document.querySelectorAll(".editor-pane.active .ghost-text").length;'), 0);
  });

  it('shows a spinner, then grey ghost text with its Tab hint that Tab inserts at one space', async (t) => {
    mock.clear();
    mock.answer('  The lamp went out.  ');
    await setEditor('She waited. ', 12);
    await js(`window.__e2eSpinner = false;
      const pane = document.querySelector('.editor-pane.active');
      new MutationObserver(() => { if (pane.querySelector('.ghost-spinner')) window.__e2eSpinner = true; })
        .observe(pane, { childList: true, subtree: true });
      return true;`);
    await h.keys(app, ['+', '+', '+']);
    // "She waited. " ends in a space: the continuation brings none of its own.
    await waitFor('the ghost text', () => js('return (document.querySelector(".editor-pane.active .ghost-text") || {}).textContent === "The lamp went out.";'));
    assert.equal(await js('return window.__e2eSpinner;'), true);
    const [body] = chats();
    assert.match(body.messages[0].content, /^You are an AI co-writer embedded in a minimalist text editor\./);
    assert.deepEqual(body.messages.at(-1), { role: 'user', content: 'She waited. ' });
    assert.equal(body.max_tokens, 256);
    const look = await js(`const g = getComputedStyle(document.querySelector('.editor-pane.active .ghost-text'));
      const t = getComputedStyle(document.querySelector('.editor-pane.active .cm-line'));
      return { style: g.fontStyle, ghost: g.color, text: t.color, opacity: g.opacity };`);
    assert.equal(look.style, 'italic');
    assert.ok(Number(look.opacity) < 1);
    // The hint is drawn on the line, after the ghost text, in every theme.
    const initial = await js('return document.body.className;');
    try {
      for (const theme of THEMES) {
        await setTheme(app, theme);
        const hint = await js(`const hint = document.querySelector('.editor-pane.active .ghost-hint');
          const ghost = document.querySelector('.editor-pane.active .ghost-text').getBoundingClientRect();
          const r = hint.getBoundingClientRect();
          const s = getComputedStyle(hint);
          return { text: hint.textContent, width: r.width, after: r.left >= ghost.right - 1, sameLine: r.top < ghost.bottom && r.bottom > ghost.top,
            visible: s.visibility === 'visible' && Number(s.opacity) > 0 && s.color !== s.backgroundColor };`);
        t.diagnostic(`${theme}: ${keepScreenshot(await screenshot(app), `ghost-text-${theme}`)}`);
        assert.deepEqual(hint, { text: 'Tab to accept, Esc to dismiss', width: hint.width, after: true, sameLine: true, visible: true }, theme);
        assert.ok(hint.width > 40, theme);
      }
    } finally {
      await js('document.body.className = arguments[0]; return true;', initial);
    }
    assert.equal(await text(), 'She waited. ');
    await h.keys(app, ['\uE004']);
    assert.equal(await text(), 'She waited. The lamp went out.');
    assert.equal(await js(`${VIEW} return view.state.selection.main.head === view.state.doc.length;`), true);
  });
});

describe('ghost text with the provider down', { skip }, () => {
  it('keeps the error on screen until the writer dismisses it', async (t) => {
    mock.clear();
    mock.answer('unused', { status: 503, body: '{"error":{"message":"overloaded"}}' });
    await setEditor('The sky darkened ', 17);
    await h.keys(app, ['+', '+', '+']);
    const alert = () => js(`const box = document.getElementById('footer-alert');
      return box.hidden ? '' : document.getElementById('footer-alert-message').textContent;`);
    await waitFor('the error', async () => (await alert()).startsWith('AI Error: '));
    t.diagnostic(`${await alert()}: ${keepScreenshot(await screenshot(app), 'ghost-error-dark')}`);
    // Past the status line's two seconds, counted by the page's own timers.
    await h.pageTimersPast(app, STATUS_LINE_MS);
    assert.match(await alert(), /^AI Error: /);
    assert.equal(await text(), 'The sky darkened ');
    await js('document.getElementById("footer-alert-dismiss").click(); return true;');
    await waitFor('the error dismissed', async () => (await alert()) === '');
  });
});

describe('the Sounding Board', { skip }, () => {
  const panelShown = () => js(`const b = document.getElementById('sounding-board');
    return !!b && b.getAttribute('aria-hidden') === 'false' && new DOMMatrix(getComputedStyle(b).transform).m41 === 0;`);

  // Detaches the panel and asks once more from its own window.
  async function inWindow() {
    await js('document.getElementById("sb-detach").click(); return true;');
    await waitFor('the panel hidden', async () => !(await panelShown()));
    await app.switchToPage('sounding-board.html');
    await waitFor('the history in the window', () => js(`return [...document.querySelectorAll('#sb-window-history .sb-window-bubble')]
      .map((b) => b.className + ':' + b.textContent).join('|');`).then((t) => t === 'sb-window-bubble user:What drags?|sb-window-bubble ai:The middle drags.'));
    mock.answer('Cut the windows line.');
    await js(`const box = document.getElementById('sb-window-input'); box.value = 'And now?';
      document.getElementById('sb-window-send').click(); return true;`);
    await waitFor('the window answer', () => js('return document.querySelectorAll("#sb-window-history .sb-window-bubble.ai").length === 2;'))
      .catch(async (error) => {
        error.message += ` (window status: "${await js('return document.getElementById("sb-window-status").textContent;').catch(() => '?')}")`;
        throw error;
      });
    assert.equal(await js('return document.getElementById("sb-window-input").value;'), '');
    assert.equal(chats().at(-1).messages.length, 4);
  }

  it('opens beside the text, answers, and keeps its history across its own window and back', async () => {
    mock.clear();
    mock.answer('The middle drags.');
    await setEditor(DOCUMENT, 20);
    // A save landing while the window's prompt is on its way would (rightly)
    // refuse it as sent against an older document.
    await waitFor('the document saved', () => readFileSync(join(folder, 'a.md'), 'utf8') === DOCUMENT);
    await h.ctrl(app, 'j');
    await waitFor('the panel', panelShown);
    await waitFor('the prompt box focused', () => js('return document.activeElement && document.activeElement.id === "sb-input";'));
    await h.keys(app, ['What drags?', h.KEYS.enter]);
    await waitFor('the answer bubble', () => js('return [...document.querySelectorAll("#sb-chat-history .sb-bubble.ai")].map((b) => b.textContent).join("|") === "The middle drags.";'));
    const [body] = chats();
    assert.match(body.messages[0].content, /^You are a thoughtful writing sounding board\. Preserve the author’s agency\./);
    assert.match(body.messages.at(-1).content, /^Document source \(quoted JSON string\):\n"# Storm/);
    assert.equal(body.max_tokens, 2048);

    const main = await app.session.windowHandle();
    let closed;
    try {
      await inWindow();
    } finally {
      // Whatever happened there, the driver comes back and the window closes,
      // so the tests after this one start from the main window alone.
      await app.session.switchToWindow(main);
      closed = await app.invoke('close_sounding_board_window');
    }
    assert.equal(closed.value, true);
    await waitFor('the panel back', panelShown);
    const bubbles = await js('return [...document.querySelectorAll("#sb-chat-history .sb-bubble")].map((b) => b.textContent);');
    assert.deepEqual(bubbles, ['What drags?', 'The middle drags.', 'And now?', 'Cut the windows line.']);
    const shot = await screenshot(app);
    const box = await js('const r = document.getElementById("sounding-board").getBoundingClientRect(); return [r.left, r.top, r.width];');
    assert.ok(box[2] > 200, 'the panel has its width');
    assert.notDeepEqual(pixel(shot, Math.round((box[0] + 20) * shot.scale), Math.round((box[1] + 200) * shot.scale)),
      pixel(shot, Math.round(20 * shot.scale), Math.round(200 * shot.scale)), 'the panel is drawn over the page');
    await h.keys(app, [h.KEYS.escape]);
    await waitFor('the panel hidden', async () => !(await panelShown()));
  });
});

describe('the Sounding Board detached from the palette', { skip }, () => {
  const panelShown = () => js(`const b = document.getElementById('sounding-board');
    return !!b && b.getAttribute('aria-hidden') === 'false' && new DOMMatrix(getComputedStyle(b).transform).m41 === 0;`);
  const shown = (prefix, bubble) => js(`return { context: document.getElementById(arguments[0] + '-context').textContent,
    empty: !document.getElementById(arguments[0] + '-empty').hidden,
    bubbles: [...document.querySelectorAll(arguments[1])].map((b) => b.textContent) };`, prefix, bubble);

  it('takes the conversation and the document context into the window, and back into the panel', async () => {
    mock.clear();
    mock.answer('The middle drags.');
    await setEditor(DOCUMENT, 20);
    await waitFor('the document saved', () => readFileSync(join(folder, 'a.md'), 'utf8') === DOCUMENT);
    await h.ctrl(app, 'j');
    await waitFor('the panel', panelShown);
    await js('document.getElementById("sb-new").click(); document.getElementById("sb-input").focus(); return true;');
    await h.keys(app, ['What drags?', h.KEYS.enter]);
    await waitFor('the answer bubble', () => js(`return [...document.querySelectorAll('#sb-chat-history .sb-bubble')]
      .map((b) => b.textContent).join('|') === 'What drags?|The middle drags.';`));
    const inPanel = await shown('sb', '#sb-chat-history .sb-bubble');
    assert.match(inPanel.context, /^a\.md · section · \d+ chars$/);
    assert.deepEqual(inPanel.bubbles, ['What drags?', 'The middle drags.']);

    const main = await app.session.windowHandle();
    let inWindow;
    try {
      app.pressKeys(['ctrl+k']);
      await waitFor('the palette', () => js('return document.getElementById("palette-overlay").classList.contains("active");'));
      await h.keys(app, ['Detach AI']);
      await waitFor('the palette entry', () => js(`const first = document.querySelector('#palette-results .palette-item:not(.empty)');
        return !!first && first.textContent.startsWith('Detach AI Sounding Board');`));
      await h.keys(app, [h.KEYS.enter]);
      await waitFor('the panel hidden', async () => !(await panelShown()));
      await app.switchToPage('sounding-board.html');
      await waitFor('a snapshot in the window', () => js('return document.getElementById("sb-window-context").textContent !== "";'));
      inWindow = await waitFor('the conversation in the window', async () => {
        const seen = await shown('sb-window', '#sb-window-history .sb-window-bubble');
        return seen.bubbles.length >= inPanel.bubbles.length && seen;
      });
      if (process.env.E2E_SHOTS) {
        for (const theme of THEMES) {
          await setTheme(app, theme);
          writeFileSync(join(process.env.E2E_SHOTS, `board-window-${theme}.png`), (await screenshot(app)).png);
        }
      }
    } finally {
      await app.session.switchToWindow(main);
      await app.invoke('close_sounding_board_window');
    }
    assert.deepEqual(inWindow, { ...inPanel, empty: false });
    await waitFor('the panel back', panelShown);
    assert.deepEqual(await shown('sb', '#sb-chat-history .sb-bubble'), inPanel);
    await waitFor('the prompt box focused', () => js('return document.activeElement && document.activeElement.id === "sb-input";'));
    await h.keys(app, [h.KEYS.escape]);
    await waitFor('the panel hidden', async () => !(await panelShown()));
  });
});

describe('Structural Review', { skip }, () => {
  it('marks the three quoted passages, and an edit inside a mark shows it as edited', async () => {
    mock.clear();
    mock.answer(JSON.stringify({ critiques: [
      { category: 'pacing', quote: 'The storm came early.', feedback: 'Open later.' },
      { category: 'tone', quote: 'Nobody spoke at dinner.', feedback: 'Show the silence.' },
      { category: 'repetition', quote: 'She counted the windows twice.', feedback: 'Once is enough.' },
    ] }));
    await setEditor(DOCUMENT, 0);
    await h.ctrl(app, 'r', true);
    await waitFor('the review panel', () => js('return document.getElementById("review-panel").classList.contains("active");'));
    await waitFor('Run review enabled', () => js('return !document.getElementById("review-reevaluate-btn").disabled;'));
    assert.equal(chats().length, 0);
    await js('document.getElementById("review-reevaluate-btn").click(); return true;');
    await waitFor('three marks', () => js('return document.querySelectorAll(".editor-pane.active .cm-critique-exact").length === 3;'));
    const body = chats()[0];
    assert.equal(body.max_tokens, 1500);
    assert.match(body.messages[0].content, /^You are a structural editor reviewing a manuscript\./);
    const marked = await js('return [...document.querySelectorAll(".editor-pane.active .cm-critique-exact")].map((e) => e.textContent);');
    assert.deepEqual(marked, ['The storm came early.', 'Nobody spoke at dinner.', 'She counted the windows twice.']);
    const underline = await js(`const s = getComputedStyle(document.querySelector('.editor-pane.active .cm-critique-exact'));
      return [s.textDecorationLine, s.textDecorationStyle];`);
    assert.deepEqual(underline, ['underline', 'solid']);
    const at = DOCUMENT.indexOf('spoke');
    await js(`${VIEW} view.dispatch({ changes: { from: arguments[0], to: arguments[0] + 5, insert: 'talked' }, userEvent: 'input.type' }); return true;`, at);
    await waitFor('the edited badge', () => js(`return [...document.querySelectorAll('.critique-card .critique-badge')].map((b) => b.textContent).join(',') === 'pacing,Edited,repetition';`));
    assert.equal(await js('return document.querySelectorAll(".editor-pane.active .cm-critique-stale").length;'), 1);
    await js('document.getElementById("close-review-panel").click(); return true;');
  });
});

describe('AI off', { skip }, () => {
  it('sends nothing, and each entry says AI is off', async () => {
    const set = await app.invoke('set_ai_destination', { provider: 'disabled', baseUrl: '', model: '' });
    assert.equal(set.ok, true);
    mock.clear();
    await setEditor('Plain text', 10);
    await h.runPaletteEntry(app, '?Anyone there?', 'Ask:');
    await waitFor('the palette status', async () => (await status()) === 'AI is off. Choose a provider in Preferences.');
    await h.keys(app, [h.KEYS.escape]);
    await h.focusEditorEnd(app);
    // The palette's status is emptied, so the one that comes next answers the
    // third "+"; by then nothing may have replaced the text.
    await js('document.getElementById("footer-status").textContent = ""; return true;');
    await h.keys(app, ['+', '+', '+']);
    await waitFor('the unblocker status', async () => (await status()) === 'AI is off. Choose a provider in Preferences.');
    assert.equal(await text(), 'Plain text+++');
    await h.ctrl(app, 'j');
    await waitFor('the panel saying AI is off', () => js(`return document.getElementById('sb-destination').textContent === '→ AI off'
      && !document.getElementById('sb-find-local').hidden;`));
    await waitFor('the prompt box focused', () => js('return document.activeElement && document.activeElement.id === "sb-input";'));
    await h.keys(app, ['Hello', h.KEYS.enter]);
    await waitFor('the refusal', () => js('return document.getElementById("sb-input-status").textContent === "AI is off. Choose a provider in Preferences.";'));
    await h.keys(app, [h.KEYS.escape]);
    await h.ctrl(app, 'r', true);
    await waitFor('the review context', () => js('return document.getElementById("review-context").textContent.includes("AI unavailable. Choose a provider in Preferences.");'));
    assert.equal(await js('return document.getElementById("review-reevaluate-btn").disabled;'), true);
    assert.deepEqual(mock.requests(), []);
  });
});

describe('the AI tab of Preferences', { skip }, () => {
  it('saves a local endpoint after the native confirmation and tests it against the server', async () => {
    mock.clear();
    mock.answer('OK');
    await h.menu(app, 'preferences');
    await waitFor('Preferences', () => js('return document.getElementById("settings-overlay").classList.contains("active");'));
    await js('document.getElementById("settings-tab-ai").click(); return true;');
    await waitFor('the AI fields loaded', () => js('return !document.getElementById("ai-provider").disabled;'));
    assert.equal(await js('return document.getElementById("ai-provider").value;'), 'disabled');
    await js(`const p = document.getElementById('ai-provider'); p.value = 'custom'; p.dispatchEvent(new Event('change'));
      document.getElementById('ai-baseurl').value = arguments[0]; document.getElementById('ai-model').value = 'mock-model';
      document.getElementById('settings-test-ai').click(); return true;`, `http://127.0.0.1:${mock.port}/v1/`);
    await waitFor('the test result', () => js('return document.getElementById("settings-message").textContent;')
      .then((t) => t === 'Connection successful. AI settings were saved.'));
    const [body] = chats();
    assert.deepEqual(body.messages, [
      { role: 'system', content: 'This is a connection test. Reply with OK only.' }, { role: 'user', content: 'OK' },
    ]);
    const stored = await app.invoke('get_ai_destination');
    assert.deepEqual(stored.value, { provider: 'custom', baseUrl: `http://127.0.0.1:${mock.port}/v1`, model: 'mock-model' });
    // Shown in the success colour, not the error one.
    const look = await js(`const line = document.getElementById('settings-message');
      const probe = document.createElement('span'); probe.style.color = 'var(--success)'; line.after(probe);
      const wanted = getComputedStyle(probe).color; probe.remove();
      return { shown: line.offsetHeight > 0, colour: getComputedStyle(line).color, wanted };`);
    assert.equal(look.shown, true);
    assert.equal(look.colour, look.wanted);
    await js('document.getElementById("settings-cancel").click(); return true;');
  });
});

describe('closing the main window', { skip }, () => {
  it('closes the Sounding Board window with it', async () => {
    const set = await app.invoke('set_ai_destination', { provider: 'custom', baseUrl: `http://127.0.0.1:${mock.port}/v1`, model: 'mock-model' });
    assert.equal(set.value, true);
    const opened = await app.invoke('open_sounding_board_window');
    assert.equal(opened.value, true);
    await waitFor('two windows', async () => (await app.session.windowHandles()).length === 2);
    await js('window.__mossquillReceive("mossquill:close-requested", "null"); return true;');
    // The process ends with its last window: it is gone only when both are.
    const appRunning = () => {
      try {
        return execFileSync('pgrep', ['-g', String(app.driver.pid), '-f', 'tests/mossquill']).toString().trim() !== '';
      } catch {
        return false;
      }
    };
    await waitFor('the app to end', () => !appRunning(), 15000);
    assert.ok(existsSync(join(folder, 'a.md')));
  });
});
