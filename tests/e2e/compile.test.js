// Compilation in the real app: the Compile dialog over a folder of three
// chapters exports Markdown, a standalone HTML page and a Word document
// through the native save dialog (its test seam), keeps its choices in the
// folder across a restart, and shows its refusals; the HTML page opens in the
// web view with every image loaded and nothing fetched; Export Document as
// Word runs from the palette.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp, waitFor } from './support/app.js';
import * as h from './support/page.js';
import { screenshot, pixel, parseColour, over, settle } from './support/screen.js';

const { KEYS } = h;
// A 1 x 1 PNG.
const DOT = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==', 'base64');

let app;
let root;
let folder;
let out;
let server;
let fetched = [];
let farAddress;

const js = (script, ...args) => app.session.execute(script, ...args);
const message = () => js('const m = document.getElementById("compilation-message"); return m ? m.textContent : null;');
const status = () => h.statusText(app);

const keys = (sequence) => h.keys(app, sequence);

async function start(saveAnswers) {
  app = await startApp({ dialogs: { save: saveAnswers } });
}

async function useFolder() {
  await js(`localStorage.setItem("mossquill_onboarding_seen_v1", "true");
    localStorage.setItem("workspace", arguments[0]); return true;`, folder);
  await app.reloadPage();
  await waitFor('the shell', () => js('return !!document.getElementById("editor-container");'));
}

async function openCompile() {
  await h.runPaletteEntry(app, '>Compile Workspace', 'Compile Workspace');
  await waitFor('the loaded dialog', async () => {
    const text = await message();
    return text !== null && text !== 'Loading workspace…';
  });
}

async function setField(id, value, event = 'input') {
  await js(`const el = document.getElementById(arguments[0]); el.value = arguments[1];
    el.dispatchEvent(new Event(arguments[2])); return true;`, id, value, event);
}

async function exportAndWait() {
  await js('document.getElementById("compilation-export").click(); return true;');
  await waitFor('the export to end', () => js('return !document.getElementById("compilation-close").disabled;'), 30000);
  return message();
}

const chapters = () => js(`return Array.from(document.querySelectorAll('.compilation-chapters li')).map((li) =>
  (li.querySelector('input').checked ? '[x] ' : '[ ] ') + li.querySelector('label').textContent);`);

const CHAPTERS = {
  'one.md': '# One\n\nThe first chapter begins here.\n',
  'two.md': '# Two\n\nA dot: ![Dot](img/dot.png)\n\nA note.[^1]\n\n[^1]: The note itself.\n',
  'three.md': '# Three\n\nThe end.\n',
};

before(async () => {
  root = mkdtempSync(join(tmpdir(), 'mossquill-compile-'));
  folder = join(root, 'Novel');
  out = join(root, 'out');
  mkdirSync(join(folder, 'img'), { recursive: true });
  mkdirSync(out);
  writeFileSync(join(folder, 'img', 'dot.png'), DOT);
  server = createServer((req, res) => {
    fetched.push(req.url);
    res.writeHead(200, { 'content-type': 'image/png' });
    res.end(DOT);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  farAddress = `http://127.0.0.1:${server.address().port}`;
  // A remote image in Markdown and one in raw HTML: neither may be fetched.
  CHAPTERS['three.md'] += `\n![Far](${farAddress}/far.png)\n\n<img src="${farAddress}/raw.png" alt="raw">\n`;
  for (const [name, text] of Object.entries(CHAPTERS)) writeFileSync(join(folder, name), text);
  await start([join(out, 'book.md'), join(out, 'book.html'), join(out, 'book.docx'), null, join(out, 'one-alone.docx')]);
});

after(async () => {
  await app?.close();
  await new Promise((done) => server.close(done));
  rmSync(root, { recursive: true, force: true });
});

test('a writing folder that is gone: the dialog shows the refusal and keeps its controls disabled', async () => {
  await useFolder();
  renameSync(folder, folder + '-away');
  try {
    await openCompile();
    assert.match(await message(), /^Compilation failed: Invalid workspace: /);
    assert.equal(await js('return document.querySelector(".compilation-overlay fieldset").disabled;'), true);
    assert.equal(await js('return document.activeElement.id;'), 'compilation-close');
    await js('document.getElementById("compilation-close").click(); return true;');
    assert.equal(await js('return document.querySelector(".compilation-overlay");'), null);
  } finally {
    renameSync(folder + '-away', folder);
  }
});

test('the dialog opens over the folder with the focus in the title and the look of the app’s dialogs', async () => {
  await openCompile();
  assert.equal(await message(), 'Select and arrange the chapters to include.');
  assert.equal(await js('return document.activeElement.id;'), 'compilation-name');
  assert.deepEqual(await chapters(), ['[x] one.md', '[x] three.md', '[x] two.md']);
  const look = await js(`const s = (sel) => getComputedStyle(document.querySelector(sel));
    const box = document.querySelector('.compilation-modal').getBoundingClientRect();
    return { overlay: s('.compilation-overlay').display, modalWidth: s('.compilation-modal').maxWidth,
      list: s('.compilation-chapters').overflowY, docx: s('#compilation-docx').display,
      bg: s('.compilation-modal').backgroundColor, page: getComputedStyle(document.body).backgroundColor,
      backdrop: s('.compilation-overlay').backgroundColor,
      box: [box.left, box.top, box.width, box.height], width: innerWidth };`);
  assert.equal(look.overlay, 'grid');
  assert.equal(look.modalWidth, '640px');
  assert.equal(look.list, 'auto');
  assert.equal(look.docx, 'none');
  assert.ok(look.box[2] <= 640 && look.box[0] > 0 && look.box[0] + look.box[2] < look.width, JSON.stringify(look.box));
  // What is painted: the dialog's own background inside the box, the dimmed page outside.
  await settle(app);
  const shot = await screenshot(app);
  const inside = pixel(shot, Math.round((look.box[0] + 8) * shot.scale), Math.round((look.box[1] + look.box[3] - 8) * shot.scale));
  const outside = pixel(shot, Math.round(8 * shot.scale), Math.round(8 * shot.scale));
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 6);
  assert.ok(near(inside, parseColour(look.bg)), `inside ${inside} vs ${look.bg}`);
  const dimmed = over(parseColour(look.backdrop), parseColour(look.page));
  assert.ok(near(outside, dimmed), `outside ${outside} vs ${dimmed}`);
});

test('a blank title is refused before anything is exported', async () => {
  await setField('compilation-name', '   ');
  assert.equal(await exportAndWait(), 'Compilation failed: Enter a title between 1 and 200 characters.');
  assert.equal(app.nativeLog().filter((l) => l.action === 'save_dialog').length, 0);
});

test('the chapters in a new order compile to Markdown', async () => {
  await setField('compilation-name', 'The Long Road');
  await js(`document.querySelector('.compilation-chapters button[aria-label="Move up: two.md"]').click(); return true;`);
  assert.deepEqual(await chapters(), ['[x] one.md', '[x] two.md', '[x] three.md']);
  assert.equal(await js('return document.activeElement.closest("li").textContent.startsWith("two.md");'), true);
  const text = await exportAndWait();
  const m = /^Exported 3 documents \(([\d,]+) words\) to (.+)\.$/.exec(text);
  assert.ok(m, text);
  assert.equal(m[2], join(out, 'book.md'));
  const expected = [CHAPTERS['one.md'], CHAPTERS['two.md'], CHAPTERS['three.md']].join('\n\n');
  assert.equal(readFileSync(join(out, 'book.md'), 'utf8'), expected);
  assert.equal(Number(m[1].replace(/,/g, '')), expected.split(/\s+/).filter(Boolean).length);
  const asked = app.nativeLog().filter((l) => l.action === 'save_dialog').at(-1);
  assert.equal(asked.title, 'Export compiled manuscript');
  assert.equal(asked.filters, 'Markdown:md');
  const saved = JSON.parse(readFileSync(join(folder, '.mossquill', 'compile.json'), 'utf8'));
  assert.equal(saved.title, 'The Long Road');
  assert.deepEqual(saved.chapters.map((c) => c.name), ['one.md', 'two.md', 'three.md']);
});

test('HTML: a standalone page with the folder image inlined and no remote address', async () => {
  await setField('compilation-format', 'html', 'change');
  const text = await exportAndWait();
  assert.match(text, /^Exported 3 documents \([\d,]+ words\) to .*book\.html\.$/);
  const html = readFileSync(join(out, 'book.html'), 'utf8');
  assert.ok(html.startsWith('<!doctype html>\n<html lang="en"><head><meta charset="utf-8">'));
  assert.ok(html.includes(`<img src="data:image/png;base64,${DOT.toString('base64')}" alt="Dot">`));
  assert.ok(!html.includes(farAddress), 'the page names no remote address');
  assert.ok(html.includes('[Image: Far]'));
  assert.equal(app.nativeLog().filter((l) => l.action === 'save_dialog').at(-1).filters, 'HTML:html');
});

test('Word: the manuscript details go with it, and over-long ones are refused', async () => {
  await setField('compilation-format', 'docx', 'change');
  assert.equal(await js('return getComputedStyle(document.getElementById("compilation-docx")).display;'), 'block');
  assert.equal(await js('return document.getElementById("compilation-surname").placeholder;'), 'None');
  // The field holds at most 200 characters when typed; a value set around that limit is
  // what the native check refuses.
  await setField('compilation-author', 'A'.repeat(201));
  assert.equal(await exportAndWait(), 'Compilation failed: Author must be at most 200 characters');
  await setField('compilation-author', 'Ann Example Writer');
  await setField('compilation-contact', '1 Road\nTown');
  assert.equal(await js('return document.getElementById("compilation-surname").placeholder;'), 'Writer');
  const text = await exportAndWait();
  assert.match(text, /^Exported 3 documents \([\d,]+ words\) to .*book\.docx\.$/);
  const docx = readFileSync(join(out, 'book.docx'));
  assert.equal(docx.subarray(0, 2).toString(), 'PK');
  const listing = execFileSync('unzip', ['-Z1', join(out, 'book.docx')]).toString();
  assert.match(listing, /word\/document\.xml/);
  const body = execFileSync('unzip', ['-p', join(out, 'book.docx'), 'word/document.xml']).toString();
  assert.match(body, /Ann Example Writer/);
  assert.match(body, /The first chapter begins here/);
});

test('a cancelled save dialog still keeps the choices', async () => {
  assert.equal(await exportAndWait(), 'Export cancelled. Your choices are retained.');
  const saved = JSON.parse(readFileSync(join(folder, '.mossquill', 'compile.json'), 'utf8'));
  assert.equal(saved.format, 'docx');
  assert.deepEqual(saved.manuscript, { author: 'Ann Example Writer', byline: '', contact: '1 Road\nTown', headerSurname: '' });
});

test('Escape closes the dialog and gives the keys back to the page', async () => {
  await keys([KEYS.escape]);
  await waitFor('the dialog closed', () => js('return document.querySelector(".compilation-overlay") === null;'));
});

test('Export Document as Word works from the palette', async () => {
  await h.runPaletteEntry(app, 'one.md');
  await waitFor('one.md open', () => js('return document.getElementById("footer-filename").textContent === "one.md";'));
  await h.runPaletteEntry(app, '>Export Document as Word', 'Export Document as Word…');
  const path = join(out, 'one-alone.docx');
  const notice = () => js(`const box = document.getElementById('footer-alert');
    return box.hidden ? '' : document.getElementById('footer-alert-message').textContent;`);
  await waitFor('the export notice', async () => (await notice()) === `Exported one.md as Word to ${path}.`, 30000);
  // Offered under the document's own name, never the manuscript's.
  const asked = app.nativeLog().filter((l) => l.action === 'save_dialog').at(-1);
  assert.deepEqual([asked.title, asked.defaultName, asked.filters], ['Export document as Word', 'one.docx', 'Word document:docx']);
  await js('document.getElementById("footer-alert-dismiss").click(); return true;');
  const body = execFileSync('unzip', ['-p', path, 'word/document.xml']).toString();
  // The title and the details the Compile dialog saved.
  assert.match(body, /The Long Road/);
  assert.match(body, /Ann Example Writer/);
  assert.doesNotMatch(body, /The end\./);
});

test('the HTML export opens in the web view with every image loaded and nothing fetched', async () => {
  const html = readFileSync(join(out, 'book.html'), 'utf8');
  // The page replaces the app's document in place: a new address would be refused.
  await js('document.open(); document.write(arguments[0]); document.close(); return true;', html);
  await waitFor('the images', () => js(`const images = Array.from(document.images);
    return images.length > 0 && images.every((img) => img.complete);`));
  const seen = await js(`return {
    title: document.title,
    images: Array.from(document.images).map((img) => [img.alt, img.hasAttribute('src'), img.naturalWidth]),
    policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
    remote: performance.getEntriesByType('resource').map((e) => e.name).filter((n) => !n.startsWith('data:')),
    font: getComputedStyle(document.body).fontFamily,
  };`);
  assert.equal(seen.title, 'The Long Road');
  // The raw remote image kept only its alt text: nothing to load.
  assert.deepEqual(seen.images, [['Dot', true, 1], ['raw', false, 0]]);
  assert.equal(seen.policy, "default-src 'none'; img-src data:; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'");
  assert.match(seen.font, /Georgia/);
  assert.deepEqual(seen.remote.filter((n) => n.includes('127.0.0.1')), []);
  assert.deepEqual(fetched, []);
});

test('after a restart the dialog shows the saved choices', async () => {
  await app.close();
  app = null;
  await start([]);
  await useFolder();
  await openCompile();
  assert.equal(await js('return document.getElementById("compilation-name").value;'), 'The Long Road');
  assert.equal(await js('return document.getElementById("compilation-format").value;'), 'docx');
  assert.equal(await js('return document.getElementById("compilation-author").value;'), 'Ann Example Writer');
  assert.equal(await js('return document.getElementById("compilation-contact").value;'), '1 Road\nTown');
  assert.deepEqual(await chapters(), ['[x] one.md', '[x] two.md', '[x] three.md']);
  assert.equal(await js('return document.getElementById("compilation-reset").hidden;'), false);
  assert.equal(existsSync(join(folder, 'mossquill-manifest.json')), false);
});
