// The main window: pages served from the asset table with their policy, the
// command bridge, navigation kept on the app's origin, links and the URL
// opener, menu accelerators and the quick-capture shortcut.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { repoRoot, startApp, waitFor } from './support/app.js';

const POLICY_TAIL = "style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost;";

let app;
before(async () => {
  app = await startApp();
  await app.watchEvents();
});
after(async () => app?.close());

const fetchText = (path) =>
  app.session.executeAsync(
    `const [path, done] = arguments;
     fetch(path).then(async (r) => done({ status: r.status, type: r.headers.get('content-type'),
       policy: r.headers.get('content-security-policy'), text: await r.text() }), (e) => done({ error: String(e) }));`,
    path,
  );

describe('pages from the asset table', () => {
  it('serves the Hunspell pair at /dictionaries/', async () => {
    const aff = await fetchText('/dictionaries/en_US.aff');
    assert.equal(aff.status, 200);
    assert.equal(aff.text, readFileSync(join(repoRoot, 'node_modules/dictionary-en/index.aff'), 'utf8'));
    const dic = await fetchText('/dictionaries/en%5FUS.dic');
    assert.equal(dic.text, readFileSync(join(repoRoot, 'node_modules/dictionary-en/index.dic'), 'utf8'));
  });

  it("serves '/' with the security policy and its script hashes, scripts without one", async () => {
    const page = await fetchText('/');
    assert.equal(page.status, 200);
    assert.equal(page.type, 'text/html');
    assert.match(page.policy, /^default-src 'self'; script-src 'self'( 'sha256-[A-Za-z0-9+/]+=*')+; /);
    assert.ok(page.policy.endsWith(POLICY_TAIL), page.policy);
    const script = await app.session.execute(
      "const s = document.querySelector('script[src]'); return s ? s.getAttribute('src') : null;",
    );
    if (script) {
      const served = await fetchText(script);
      assert.equal(served.type, 'text/javascript');
      assert.equal(served.policy, null);
    }
  });

  it('answers a missing path with the main page', async () => {
    const index = await fetchText('/index.html');
    const missing = await fetchText('/assets/no-such-script-12345678.js');
    assert.equal(missing.status, 200);
    assert.equal(missing.text, index.text);
  });
});

describe('the command bridge', () => {
  it('runs diagnostics_info for the main window, written as compact JSON in key order', async () => {
    const reply = await app.invoke('diagnostics_info');
    assert.equal(reply.ok, true);
    assert.match(reply.raw, /^\{"ok":true,"value":\{"appVersion":"0\.2\.0","os":"linux","osVersion":"[^"]*","arch":"[^"]+"\}\}$/);
  });

  for (const [command, text] of [
    ['no_such_command', 'Command no_such_command not allowed by ACL'],
    ['Diagnostics_info', 'Command Diagnostics_info not allowed by ACL'],
    ['plugin:shell|execute', 'Command plugin:shell|execute not allowed by ACL'],
  ]) {
    it(`refuses ${command} by the permission check`, async () => {
      const { ok, error } = await app.invoke(command);
      assert.deepEqual({ ok, error }, { ok: false, error: text });
    });
  }

  it('carries a raw body as bytes, not as JSON keys', async () => {
    const reply = await app.invokeBytes('get_files', [1, 2, 3], { 'x-mossquill-name': 'a.png' });
    assert.deepEqual(reply, {
      ok: false,
      error: 'invalid args `dir` for command `get_files`: command get_files expected a value for key dir but the IPC call used a bytes payload',
    });
  });

  it('checks the permission of a raw-body call too', async () => {
    assert.deepEqual(await app.invokeBytes('no_such_command', [1]), {
      ok: false,
      error: 'Command no_such_command not allowed by ACL',
    });
  });

  it('keeps the bytes of a binary reply from other windows and from a second fetch', async () => {
    const status = await app.session.executeAsync(
      "const done = arguments[0]; fetch('/__ipc/reply/123456').then((r) => done(r.status));",
    );
    assert.equal(status, 404);
  });

  it('delivers events as data, whatever their text', async () => {
    const payload = { text: 'a\u2028b\u2029c</script><script>window.__pwned = 1</script>"\\' };
    const sent = await app.invoke('plugin:event|emit_to', { target: 'main', event: 'e2e:echo', payload });
    assert.equal(sent.ok, true);
    const seen = await app.waitForEvent('e2e:echo');
    assert.deepEqual(seen.payload, payload);
    assert.equal(await app.session.execute('return window.__pwned === undefined;'), true);
  });

  it('refuses event names outside the allowed characters', async () => {
    const reply = await app.invoke('plugin:event|emit_to', { target: 'main', event: 'bad name', payload: null });
    assert.equal(reply.ok, false);
  });
});

// A valid 1 x 1 RGBA PNG.
function tinyPng() {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(1, 0);
  header.writeUInt32BE(1, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.from([0, 255, 0, 0, 255]))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

describe('bytes both ways', () => {
  let folder;
  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'mossquill-folder-'));
    mkdirSync(join(folder, 'assets'));
    writeFileSync(join(folder, 'assets', 'dot.png'), tinyPng());
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  it('gives a binary reply as bytes, fetched once from the app scheme', async () => {
    assert.equal((await app.invoke('set_current_workspace', { dir: folder })).ok, true);
    const reply = await app.invoke('read_asset', { relPath: 'assets/dot.png' });
    assert.equal(reply.ok, true, JSON.stringify(reply.error));
    assert.match(reply.raw, /^\{"ok":true,"binary":"[0-9]+"\}$/);
    const bytes = Buffer.from(reply.bytes);
    const headerLength = bytes.readUInt32BE(0);
    const header = JSON.parse(bytes.subarray(4, 4 + headerLength).toString('utf8'));
    assert.equal(header.mime, 'image/png');
    assert.deepEqual(bytes.subarray(4 + headerLength), tinyPng());
    const again = await app.session.executeAsync(
      "const [id, done] = arguments; fetch('/__ipc/reply/' + id).then((r) => done(r.status));",
      JSON.parse(reply.raw).binary,
    );
    assert.equal(again, 404);
  });

  it('sends the image of save_asset as its raw body', async () => {
    const reply = await app.invokeBytes('save_asset', [...tinyPng()], { 'x-mossquill-name': 'pasted.png' });
    assert.equal(reply.ok, true, JSON.stringify(reply.error));
    assert.equal(typeof reply.value, 'string');
    assert.deepEqual(readFileSync(join(folder, reply.value)), tinyPng());
  });
});

describe('navigation stays on the app origin', () => {
  const stillHome = async () => assert.match(await app.session.url(), /^mossquill:\/\/localhost\//);

  it('refuses a top-level navigation from the page and from the driver', async () => {
    // The shell answers navigation requests in the order they are asked, and a page
    // starts unloading only once its navigation is allowed: when a frame asked for
    // after the refused navigation has loaded, the page must not be unloading.
    const unloading = await app.session.executeAsync(`const done = arguments[0];
      let unloading = false;
      addEventListener('beforeunload', () => { unloading = true; }, { once: true });
      location.href = 'https://example.com/';
      setTimeout(() => {
        const frame = document.createElement('iframe');
        frame.onload = () => { frame.remove(); done(unloading); };
        frame.src = '/after-refused-navigation';
        document.body.appendChild(frame);
      }, 0);`);
    assert.equal(unloading, false);
    await stillHome();
    await app.session.navigate('https://example.com/').catch(() => undefined);
    await stillHome();
  });

  it('refuses a subframe from another origin', async () => {
    // The other origin is a server of the test's own, so a frame let through
    // would load and the server would see it. As above, a frame of the app's
    // origin asked for after it has loaded once the shell has answered it.
    let asked = 0;
    const server = createServer((request, response) => {
      asked += 1;
      response.writeHead(200, { 'content-type': 'text/html' });
      response.end('<p>another origin</p>');
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    try {
      const href = await app.session.executeAsync(`const [url, done] = arguments;
        const frame = document.createElement('iframe');
        frame.src = url;
        document.body.appendChild(frame);
        const after = document.createElement('iframe');
        after.onload = () => {
          let href = 'cross-origin';
          try { href = frame.contentWindow.location.href; } catch (e) { /* another origin's document */ }
          frame.remove();
          after.remove();
          done(href);
        };
        after.src = '/after-refused-subframe';
        document.body.appendChild(after);`, `http://127.0.0.1:${server.address().port}/`);
      assert.equal(href, 'about:blank');
      assert.equal(asked, 0);
    } finally {
      server.close();
    }
  });

  it('opens a clicked outside link with the system handler instead', async () => {
    await app.session.execute(`const a = document.createElement('a');
      a.id = 'e2e-link'; a.href = 'https://example.com/guide'; a.textContent = 'guide';
      a.style.cssText = 'position:fixed;left:20px;top:40px;font-size:40px;z-index:99999;background:#fff';
      document.body.appendChild(a); return true;`);
    const found = await app.session.command('POST', '/element', { using: 'css selector', value: '#e2e-link' });
    await app.session.command('POST', `/element/${Object.values(found)[0]}/click`, {});
    await waitFor('the opened address', () => app.nativeLog().some((l) => l.action === 'open_url' && l.url === 'https://example.com/guide'));
    await stillHome();
    await app.session.execute("document.getElementById('e2e-link').remove(); return true;");
  });
});

describe('the URL opener', () => {
  for (const url of ['https://example.com/a', 'http://example.com/b', 'mailto:writer@example.com']) {
    it(`opens ${url}`, async () => {
      assert.equal((await app.invoke('plugin:opener|open_url', { url })).ok, true);
      assert.ok(app.nativeLog().some((l) => l.action === 'open_url' && l.url === url));
    });
  }
  for (const url of ['file:///etc/passwd', 'tel:+123', 'javascript:alert(1)', 'HTTPS\u0000://x']) {
    it(`refuses ${JSON.stringify(url)}`, async () => {
      const reply = await app.invoke('plugin:opener|open_url', { url });
      assert.equal(reply.ok, false);
      assert.ok(!app.nativeLog().some((l) => l.action === 'open_url' && l.url === url));
    });
  }
});

describe('menu and shortcut', () => {
  it('sends the history item (Ctrl+Shift+Y) to the page as mossquill:menu', async () => {
    app.pressKeys(['ctrl+shift+y']);
    const seen = await app.waitForEvent('mossquill:menu');
    assert.equal(seen.payload, 'history');
  });

  it('registers Ctrl+Alt+Space and asks the page for Quick Capture when pressed', async () => {
    const status = await app.invoke('get_quick_capture_shortcut_status');
    assert.deepEqual(status.value, { registered: true, shortcut: 'Ctrl+Alt+Space', error: null });
    app.pressKeys(['ctrl+alt+space']);
    const seen = await app.waitForEvent('quick-capture-requested');
    assert.equal(seen.payload, null);
  });
});
