// The native dialogs through their test seam (MOSSQUILL_TEST_DIALOGS, read
// once at start-up, answers taken in order): the settings export's save
// dialog, the folder picker and message boxes, and what the native side
// asked for (MOSSQUILL_TEST_LOG).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp } from './support/app.js';

let app;
let out;
before(async () => {
  out = mkdtempSync(join(tmpdir(), 'mossquill-export-'));
  app = await startApp({
    dialogs: { save: [join(out, 'backup'), null], folder: [out, null], message: [1, null] },
  });
});
after(async () => {
  await app?.close();
  rmSync(out, { recursive: true, force: true });
});

const value = async (promise) => {
  const r = await promise;
  return r.ok ? { ok: true, value: r.value } : { ok: false, error: r.error };
};

describe('settings export', () => {
  it('asks where to save and writes the content there', async () => {
    const target = join(out, 'backup');
    const reply = await value(app.invoke('export_settings', { content: '{"pref-theme":"dark"}' }));
    assert.deepEqual(reply, { ok: true, value: { cancelled: false, path: target + '.json' } });
    assert.equal(readFileSync(target + '.json', 'utf8'), '{"pref-theme":"dark"}');
    const asked = app.nativeLog().filter((l) => l.action === 'save_dialog');
    assert.deepEqual(asked.at(-1), {
      action: 'save_dialog',
      title: 'Export mossquill settings',
      defaultName: 'mossquill-settings.json',
      filters: 'JSON:json',
    });
  });

  it('writes nothing when the dialog is dismissed', async () => {
    const reply = await value(app.invoke('export_settings', { content: '{}' }));
    assert.deepEqual(reply, { ok: true, value: { cancelled: true, path: null } });
    assert.equal(existsSync(join(out, 'mossquill-settings.json')), false);
  });
});

describe('the shell dialogs the page calls', () => {
  it('gives the chosen folder, or null when cancelled', async () => {
    assert.deepEqual(await value(app.invoke('plugin:dialog|open', { directory: true, multiple: false })), {
      ok: true,
      value: out,
    });
    assert.deepEqual(await value(app.invoke('plugin:dialog|open', { directory: true })), { ok: true, value: null });
    assert.equal(app.nativeLog().filter((l) => l.action === 'folder_dialog').length, 2);
  });

  it('refuses to pick files, which no page asks for', async () => {
    const reply = await value(app.invoke('plugin:dialog|open', { directory: false }));
    assert.equal(reply.ok, false);
  });

  it('answers a message box with the index of the chosen button', async () => {
    const args = { message: 'Discard the changes?', title: 'mossquill', kind: 'warning', buttons: ['Discard', 'Keep'] };
    assert.deepEqual(await value(app.invoke('plugin:dialog|message', args)), { ok: true, value: 1 });
    assert.deepEqual(await value(app.invoke('plugin:dialog|message', args)), { ok: true, value: null });
    const shown = app.nativeLog().filter((l) => l.action === 'message_box').at(-1);
    assert.deepEqual(shown, { action: 'message_box', title: 'mossquill', message: 'Discard the changes?', buttons: 'Discard|Keep' });
  });

  it('answers the process restart with a logged request under test', async () => {
    assert.deepEqual(await value(app.invoke('plugin:process|restart')), { ok: true, value: null });
    assert.ok(app.nativeLog().some((l) => l.action === 'restart'));
  });

  it('answers the identity of the app', async () => {
    assert.deepEqual(await value(app.invoke('plugin:app|version')), { ok: true, value: '0.2.0' });
    assert.deepEqual(await value(app.invoke('plugin:app|name')), { ok: true, value: 'mossquill' });
    assert.deepEqual(await value(app.invoke('plugin:app|identifier')), { ok: true, value: 'com.mossquill.desktop' });
  });
});
