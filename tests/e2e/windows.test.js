// The Sounding Board window: opened once, its narrow permissions, events
// between the two windows, closing and the closed event; the main window's
// close request going to its page.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { startApp, waitFor } from './support/app.js';

let app;
let mainHandle;
before(async () => {
  app = await startApp();
  mainHandle = await app.session.windowHandle();
  await app.watchEvents({ swallow: ['mossquill:close-requested'] });
});
after(async () => app?.close());

const toMain = () => app.session.switchToWindow(mainHandle);
const reply = async (promise) => {
  const { ok, value, error } = await promise;
  return ok ? { ok, value } : { ok, error };
};

describe('the Sounding Board window', () => {
  it('opens once: two quick opens answer true and false', async () => {
    const answers = await app.session.executeAsync(`const done = arguments[0];
      const call = () => window.webkit.messageHandlers.mossquill
        .postMessage({ cmd: 'open_sounding_board_window', args: '{}' }).then((r) => JSON.parse(r).value);
      Promise.all([call(), call()]).then(done, (e) => done(String(e)));`);
    assert.deepEqual([...answers].sort(), [false, true]);
    await app.switchToPage('sounding-board.html');
    assert.equal((await app.session.windowHandles()).length, 2);
    await toMain();
  });

  it('has the label, size and page of the Sounding Board', async () => {
    await app.switchToPage('sounding-board.html');
    assert.equal(await app.session.execute('return window.__mossquillWindowLabel;'), 'sounding-board');
    // 440 x 640 with the menu bar above the page.
    const [boardWidth, boardHeight] = await app.session.execute('return [innerWidth, innerHeight];');
    assert.equal(boardWidth, 440);
    assert.ok(boardHeight > 540 && boardHeight < 640, String(boardHeight));
    await toMain();
    assert.equal(await app.session.execute('return window.__mossquillWindowLabel;'), 'main');
    // 800 x 600 with the menu bar above the page.
    const [width, height] = await app.session.execute('return [innerWidth, innerHeight];');
    assert.equal(width, 800);
    assert.ok(height > 500 && height < 600, String(height));
  });

  it('shares local storage with the main window (one web context)', async () => {
    await app.session.execute("localStorage.setItem('e2e-shared', 'from main'); return true;");
    await app.switchToPage('sounding-board.html');
    // The two pages run in separate web processes; the storage reaches the other one shortly.
    const seen = await waitFor('the shared item', () =>
      app.session.execute("return localStorage.getItem('e2e-shared');"),
    ).catch(() => null);
    await toMain();
    assert.equal(seen, 'from main');
  });

  for (const [command, args] of [
    ['diagnostics_info', {}],
    ['save_file', { dir: '/tmp', name: 'a.md', content: 'x' }],
    ['plugin:event|emit', { event: 'x', payload: null }],
    ['plugin:window|destroy', {}],
    ['plugin:opener|open_url', { url: 'https://example.com/' }],
  ]) {
    it(`refuses ${command} from the Sounding Board window`, async () => {
      await app.switchToPage('sounding-board.html');
      const answer = await reply(app.invoke(command, args));
      await toMain();
      assert.deepEqual(answer, { ok: false, error: `Command ${command} not allowed by ACL` });
    });
  }

  it('lets the Sounding Board window send events to the main window', async () => {
    await app.switchToPage('sounding-board.html');
    const sent = await reply(
      app.invoke('plugin:event|emit_to', { target: 'main', event: 'e2e:from-board', payload: { n: 1 } }),
    );
    assert.deepEqual(sent, { ok: true, value: null });
    await toMain();
    const seen = await app.waitForEvent('e2e:from-board');
    assert.deepEqual(seen.payload, { n: 1 });
  });

  it('brings an open window forward', async () => {
    assert.deepEqual(await reply(app.invoke('focus_sounding_board_window')), { ok: true, value: true });
    assert.deepEqual(await reply(app.invoke('focus_main_window')), { ok: true, value: null });
  });

  it('closes, and the main page hears that it is gone', async () => {
    assert.deepEqual(await reply(app.invoke('close_sounding_board_window')), { ok: true, value: true });
    const seen = await app.waitForEvent('mossquill:sounding-board:closed');
    assert.equal(seen.payload, null);
    await waitFor('one window', async () => (await app.session.windowHandles()).length === 1);
  });

  it('answers false with no window and sends no second closed event', async () => {
    assert.deepEqual(await reply(app.invoke('close_sounding_board_window')), { ok: true, value: false });
    assert.deepEqual(await reply(app.invoke('focus_sounding_board_window')), { ok: true, value: false });
    // An event sent after both answers arrives after anything they sent.
    await reply(app.invoke('plugin:event|emit_to', { target: 'main', event: 'e2e:after-close', payload: null }));
    await app.waitForEvent('e2e:after-close');
    const closed = (await app.events()).filter((e) => e.name === 'mossquill:sounding-board:closed');
    assert.equal(closed.length, 1);
  });

  it('opens a fresh window after the old one has gone', async () => {
    assert.deepEqual(await reply(app.invoke('open_sounding_board_window')), { ok: true, value: true });
    await app.switchToPage('sounding-board.html');
    await toMain();
    assert.deepEqual(await reply(app.invoke('close_sounding_board_window')), { ok: true, value: true });
    await waitFor('one window', async () => (await app.session.windowHandles()).length === 1);
  });
});

describe('Always on Top', () => {
  it('answers what the page last set, and refuses a value that is not true or false', async () => {
    assert.deepEqual(await reply(app.invoke('plugin:window|is_always_on_top', {})), { ok: true, value: false });
    assert.deepEqual(await reply(app.invoke('plugin:window|set_always_on_top', { value: true })), { ok: true, value: null });
    assert.deepEqual(await reply(app.invoke('plugin:window|is_always_on_top', {})), { ok: true, value: true });
    assert.deepEqual(await reply(app.invoke('plugin:window|set_always_on_top', { value: 'yes' })), {
      ok: false,
      error: 'Always on Top needs a value of true or false.',
    });
    assert.deepEqual(await reply(app.invoke('plugin:window|set_always_on_top', { value: false })), { ok: true, value: null });
    assert.deepEqual(await reply(app.invoke('plugin:window|is_always_on_top', {})), { ok: true, value: false });
  });
});

describe('closing the main window', () => {
  it('hands Quit from the menu to the page as a close request while the page listens', async () => {
    assert.equal((await app.invoke('plugin:event|listen', { event: 'mossquill:close-requested' })).ok, true);
    // F10 opens the first menu ("mossquill"); Up wraps to its last item, Quit.
    // The menu is a window of its own on the display: the keys go once it shows.
    const shown = () => {
      try {
        return execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'mossquill']).toString().split('\n').filter(Boolean).length;
      } catch {
        return 0;
      }
    };
    const windows = shown();
    app.pressKeys(['F10']);
    await waitFor('the menu open', () => shown() > windows, 5000);
    app.pressKeys(['Up']);
    app.pressKeys(['Return']);
    const seen = await app.waitForEvent('mossquill:close-requested');
    assert.equal(seen.payload, null);
    assert.equal((await app.session.windowHandles()).length, 1, 'the window stays until the page destroys it');
  });

  it('ends when the page destroys the main window', async () => {
    // The page does not wait for the answer: it goes with its window.
    await app.session
      .execute("window.webkit.messageHandlers.mossquill.postMessage({ cmd: 'plugin:window|destroy', args: '{}' }); return true;")
      .catch(() => undefined); // the window may be gone before the script's answer

    await waitFor('the app to end', async () => {
      try {
        return (await app.session.windowHandles()).length === 0;
      } catch {
        return true;
      }
    });
  });
});
