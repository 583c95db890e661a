// The compilation commands in the real app: the page's calls go through the
// shell, the save dialogs through their test seam (answers taken in order),
// and the files land where the writer chose.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp } from './support/app.js';

let app;
let root;
let folder;
let out;
const chapters = {
  'one.md': '# One\n\nThe first chapter.[^a]\n\n[^a]: A note.\n',
  'two.md': 'The *second* chapter.\n',
  'three.md': 'The third.\n',
};
const documents = Object.keys(chapters);

before(async () => {
  root = mkdtempSync(join(tmpdir(), 'mossquill-compile-'));
  folder = join(root, 'Book');
  out = join(root, 'out');
  mkdirSync(folder);
  mkdirSync(out);
  for (const [name, text] of Object.entries(chapters)) writeFileSync(join(folder, name), text);
  writeFileSync(join(folder, 'mossquill-manifest.json'), JSON.stringify({ version: 1, title: 'The Long Road', documents }));
  app = await startApp({
    dialogs: {
      save: [join(out, 'book'), join(out, 'book.html'), join(out, 'book.docx'), null, join(out, 'whole'), join(folder, 'one.md')],
    },
  });
});
after(async () => {
  await app?.close();
  rmSync(root, { recursive: true, force: true });
});

const value = async (promise) => {
  const r = await promise;
  return r.ok ? { ok: true, value: r.value } : { ok: false, error: r.error };
};

describe('compilation commands', () => {
  let prepared;

  it('reads the manifest and prepares the manuscript', async () => {
    assert.deepEqual(await value(app.invoke('read_compilation_manifest', { dir: folder })), {
      ok: true,
      value: { version: 1, title: 'The Long Road', documents },
    });
    const reply = await value(app.invoke('prepare_compilation', { dir: folder, title: ' The Long Road ', documents }));
    assert.equal(reply.ok, true);
    prepared = reply.value;
    assert.equal(prepared.title, 'The Long Road');
    assert.equal(prepared.content, Object.values(chapters).join('\n\n'));
    assert.equal(prepared.documentCount, 3);
    assert.equal(prepared.wordCount, 13);
  });

  it('exports Markdown, HTML and Word through the save dialog', async () => {
    const base = { dir: folder, title: 'The Long Road', documents };
    const md = await value(app.invoke('export_compilation', { ...base, format: 'md', content: prepared.content }));
    assert.deepEqual(md, { ok: true, value: { cancelled: false, path: join(out, 'book.md'), documentCount: 3, wordCount: 13 } });
    assert.equal(readFileSync(join(out, 'book.md'), 'utf8'), prepared.content);

    const html = await value(app.invoke('export_compilation', { ...base, format: 'html', content: '<p>page</p>' }));
    assert.equal(html.value?.path, join(out, 'book.html'));
    assert.equal(readFileSync(join(out, 'book.html'), 'utf8'), '<p>page</p>');

    const metadata = { author: 'Ann Lee', byline: '', contact: '', headerSurname: '' };
    const word = await value(app.invoke('export_compilation', { ...base, format: 'docx', content: prepared.content, metadata }));
    assert.equal(word.value?.path, join(out, 'book.docx'));
    assert.equal(readFileSync(join(out, 'book.docx')).subarray(0, 2).toString(), 'PK');

    const asked = app.nativeLog().filter((l) => l.action === 'save_dialog').map((l) => `${l.defaultName} ${l.filters}`);
    assert.deepEqual(asked, [
      'The-Long-Road.md Markdown:md',
      'The-Long-Road.html HTML:html',
      'The-Long-Road.docx Word document:docx',
    ]);
  });

  it('refuses a Word export without details before asking for a file', async () => {
    const reply = await value(
      app.invoke('export_compilation', { dir: folder, title: 'T', documents, format: 'docx', content: prepared.content }),
    );
    assert.deepEqual(reply, { ok: false, error: 'Word export needs manuscript details' });
  });

  it('compiles the manifest in one step, and never over a source document', async () => {
    assert.deepEqual(await value(app.invoke('compile_workspace', { dir: folder })), {
      ok: true,
      value: { cancelled: true, path: null, documentCount: 3, wordCount: 13 },
    });
    const whole = await value(app.invoke('compile_workspace', { dir: folder }));
    assert.equal(whole.value?.path, join(out, 'whole.md'));
    assert.equal(readFileSync(join(out, 'whole.md'), 'utf8'), prepared.content);
    assert.deepEqual(await value(app.invoke('compile_workspace', { dir: folder })), {
      ok: false,
      error: 'Compilation output cannot replace a source document',
    });
    assert.equal(readFileSync(join(folder, 'one.md'), 'utf8'), chapters['one.md']);
    assert.equal(existsSync(join(folder, 'one.md.md')), false);
  });
});
