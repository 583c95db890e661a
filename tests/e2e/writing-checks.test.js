// The writing checks in the real app: spelling marks once local highlighting
// is on, a grammar finding of the rule language with its tooltip and panel,
// F8's tooltip, a hover tooltip that goes when a zoomed pane covers its text,
// the innermost of nested findings under the pointer,
// applying a suggestion, adding a word with Mod-. to the folder's
// personal dictionary, and the alert for a dictionary file that cannot be read.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startApp } from './support/app.js';
import { settle } from './support/screen.js';
import * as h from './support/page.js';

let app;
let folder;
const js = (script, ...args) => h.js(app, script, ...args);
const dictionaryPath = () => join(folder, '.mossquill', 'dictionary.json');

// The emoji (two UTF-16 units, one character) checks that the native offsets
// land on the page's text; the second "on route to" is there to be ignored.
const DRAFT = '\u{1F600} We are on route to the airport.\n\nThe wrod is here and zorbly too.\n\n'
  + 'He was taking advantage a bug.\n\nThey were on route to the sea.\n';

// The active editor's view, reached through the editor component's DOM.
const VIEW = `const c = document.querySelector('.editor-pane.active .cm-content');
  const view = c && c.cmTile && c.cmTile.root && c.cmTile.root.view;`;
const docText = () => js(`${VIEW} return view ? view.state.doc.toString() : null;`);
const status = () => h.statusText(app);
const marked = (cls) => js(
  'return Array.from(document.querySelectorAll(".editor-pane.active ." + arguments[0])).map((e) => e.textContent);', cls);

async function caretAt(text, offset = 1) {
  const ok = await js(`${VIEW}
    if (!view) return false;
    const at = view.state.doc.toString().indexOf(arguments[0]);
    if (at < 0) return false;
    view.focus();
    view.dispatch({ selection: { anchor: at + arguments[1] } });
    return true;`, text, offset);
  assert.ok(ok, `caret into "${text}"`);
}

async function hover(element) {
  await app.session.command('POST', '/actions', {
    actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', duration: 0, origin: element, x: 0, y: 0 },
        { type: 'pointerMove', duration: 50, origin: element, x: 1, y: 0 },
      ],
    }],
  });
}

async function click(element) {
  const id = Object.values(element)[0];
  await app.session.command('POST', `/element/${id}/click`, {});
}

before(async () => {
  app = await startApp();
  folder = h.makeFolder(app, 'Checks', { 'draft.md': DRAFT, 'other.md': 'Another page.\n' });
  await h.openFolder(app, folder);
  await h.openDocument(app, 'draft.md');
  await h.recordCalls(app);
});

after(async () => {
  await app?.close();
});

// How soon marks appear is reported, not asserted: speed belongs to the benchmarks.
test('spelling marks appear after local highlighting is on and after typing, and go with it', async (t) => {
  assert.deepEqual(await marked('cm-misspelled'), []);
  await caretAt('We are', 0);
  // The first time includes fetching and building the dictionary, which
  // happens off the page's main thread: the longest pause of a 5 ms timer
  // in the page tells how long that thread was held meanwhile.
  await js(`const watch = { longest: 0, last: performance.now(), on: true };
    window.__mainThreadWatch = watch;
    (function tick() {
      const now = performance.now();
      watch.longest = Math.max(watch.longest, now - watch.last);
      watch.last = now;
      if (watch.on) setTimeout(tick, 5);
    })();
    return true;`);
  let start = Date.now();
  await h.ctrl(app, 'e', true);
  await h.waitFor('the spelling marks', async () => (await marked('cm-misspelled')).includes('wrod'), 15000, 20);
  t.diagnostic(`marked ${Date.now() - start} ms after the first toggle`);
  const longest = await js('const w = window.__mainThreadWatch; w.on = false; return Math.round(w.longest);');
  t.diagnostic(`longest main-thread pause until then: ${longest} ms`);
  assert.equal(await js('return localStorage.getItem("mossquill_review");'), 'true');
  assert.deepEqual((await marked('cm-misspelled')).sort(), ['wrod', 'zorbly']);

  // Off removes every mark; on again marks at once with the dictionary already built.
  await h.ctrl(app, 'e', true);
  await h.waitFor('the marks removed', async () => (await marked('cm-misspelled')).length === 0, 10000, 20);
  start = Date.now();
  await h.ctrl(app, 'e', true);
  await h.waitFor('the marks again', async () => (await marked('cm-misspelled')).includes('wrod'), 10000, 20);
  t.diagnostic(`marked ${Date.now() - start} ms after turning on again`);

  // A new misspelling typed at the end is marked after the pause in typing.
  await js(`${VIEW} view.focus(); view.dispatch({ selection: { anchor: view.state.doc.length } }); return true;`);
  await h.keys(app, ['Qwibble ']);
  const typed = Date.now();
  await h.waitFor('the typed word marked', async () => (await marked('cm-misspelled')).includes('Qwibble'), 10000, 20);
  t.diagnostic(`typed word marked after ${Date.now() - typed} ms`);

  // Adverbs are found off the main thread too, and marked after the pause.
  await h.keys(app, ['She smiled warmly. ']);
  const adverbTyped = Date.now();
  await h.waitFor('the adverb marked', async () => (await marked('cm-adverb')).includes('warmly'), 10000, 20);
  t.diagnostic(`typed adverb marked after ${Date.now() - adverbTyped} ms`);
});

test('a rule-language finding shows its tooltip; applying the suggestion changes the text and checks again', async () => {
  await h.waitFor('the grammar underline', async () => (await marked('cm-grammar')).includes('on route to'), 5000);
  const underline = await js(`return Array.from(document.querySelectorAll('.editor-pane.active .cm-grammar'))
    .find((e) => e.textContent === 'on route to');`);
  await hover(underline);
  const tooltip = await h.waitFor('the hover tooltip', () => js(`
    const t = document.querySelector('.cm-tooltip-hover .grammar-tooltip');
    return t && {
      role: t.getAttribute('role'),
      label: t.getAttribute('aria-label'),
      message: t.querySelector('.grammar-message').textContent,
      code: Array.from(t.querySelectorAll('.grammar-message code')).map((c) => c.textContent),
      buttons: Array.from(t.querySelectorAll('button')).map((b) => [b.className, b.textContent, b.getAttribute('aria-label')]),
    };`), 5000);
  assert.equal(tooltip.role, 'group');
  // The rule's backticks mark code: shown as a code element, not as characters.
  assert.equal(tooltip.message, 'The phrase is en route to.');
  assert.deepEqual(tooltip.code, ['en route to']);
  assert.equal(tooltip.label, 'Writing issue: The phrase is `en route to`.');
  assert.deepEqual(tooltip.buttons, [
    ['grammar-suggestion', 'en route to', 'Replace with "en route to"'],
    ['grammar-suggestion', 'en-route to', 'Replace with "en-route to"'],
    ['grammar-ignore', 'Ignore', null],
  ]);

  await h.clearCalls(app);
  // The tooltip takes clicks once it has finished appearing.
  await settle(app);
  await click(await js('return document.querySelector(".cm-tooltip-hover .grammar-suggestion");'));
  await h.waitFor('the replaced text', async () => (await docText()).startsWith('\u{1F600} We are en route to the airport.\n'), 3000);
  assert.equal(await js('return !!document.querySelector(".cm-tooltip-hover .grammar-tooltip");'), false);
  // The edit is checked again after the pause, and the finding does not come back.
  const rechecked = await h.waitFor('a check of the new text', async () =>
    (await h.calls(app, 'grammar_check')).find((c) => c.args.text.includes('en route to the airport')), 5000);
  assert.equal(rechecked.args.dialect, 'American');
  await h.waitFor('one "on route to" left after the check', async () => {
    const found = await marked('cm-grammar');
    return found.filter((t) => t === 'on route to').length === 1 && !found.some((t) => t.includes('en route'));
  }, 3000);

  // Ignore on the other, identical finding hides it and keeps it hidden after a new check.
  const second = await js(`return Array.from(document.querySelectorAll('.editor-pane.active .cm-grammar'))
    .find((e) => e.textContent === 'on route to');`);
  assert.ok(second, 'the second "on route to" is underlined');
  await hover(second);
  await h.waitFor('its tooltip', () => js('return !!document.querySelector(".cm-tooltip-hover .grammar-ignore");'), 5000);
  await settle(app);
  await click(await js('return document.querySelector(".cm-tooltip-hover .grammar-ignore");'));
  await h.waitFor('the ignored underline gone', async () => !(await marked('cm-grammar')).includes('on route to'), 2000);
  assert.equal(await js('return !!document.querySelector(".cm-tooltip-hover .grammar-tooltip");'), false,
    'the hover tooltip closes after Ignore');
  await h.clearCalls(app);
  await js(`${VIEW} view.dispatch({ changes: { from: view.state.doc.length, insert: 'More. ' } }); return true;`);
  await h.waitFor('a check after the edit answered', async () => (await h.calls(app, 'grammar_check')).some((c) => c.answered), 5000);
  await settle(app);
  assert.ok(!(await marked('cm-grammar')).includes('on route to'));

  // A finding over a space, reached from the keyboard: the panel and its suggestion.
  assert.ok((await docText()).includes('taking advantage a bug'));
  await h.waitFor('the second finding', async () => (await marked('cm-grammar')).includes(' '), 5000);
  await caretAt('advantage a', 'advantage'.length);
  await h.keys(app, [{ down: h.KEYS.ctrl }, { down: '\uE00A' }, '.', { up: '\uE00A' }, { up: h.KEYS.ctrl }]);
  const panel = await h.waitFor('the panel', () => js(`
    const p = document.querySelector('.grammar-panel');
    return p && { role: p.getAttribute('role'), message: p.querySelector('.grammar-message').textContent,
      focused: document.activeElement === p.querySelector('button'), first: p.querySelector('button').textContent };`), 3000);
  assert.deepEqual(panel, {
    role: 'dialog', message: 'The idiom is take advantage of. Did you drop the of?', focused: true, first: ' of ',
  });
  await h.keys(app, [h.KEYS.enter]);
  await h.waitFor('the inserted "of"', async () => (await docText()).includes('taking advantage of a bug.'), 3000);
  assert.equal(await js('return !!document.querySelector(".grammar-panel");'), false);
  assert.equal(await js('return document.activeElement && document.activeElement.classList.contains("cm-content");'), true);
});

let original;
test('F8 goes to the next finding and shows its tooltip without taking the focus', async () => {
  const text = 'He was taking advantage a bug.\n\nShe was taking advantage a chance.\n';
  original = await docText();
  await js(`${VIEW} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] }, selection: { anchor: 0 } });
    view.focus(); return true;`, text);
  await h.waitFor('two findings', async () => (await marked('cm-grammar')).length === 2, 5000);
  const peek = () => js(`${VIEW} const t = document.querySelector('.grammar-tooltip');
    return t && { panel: t.classList.contains('grammar-panel'), message: t.querySelector('.grammar-message').textContent,
      caret: view.state.selection.main.head, editorFocused: view.hasFocus, shown: t.getBoundingClientRect().height > 0 };`);
  const message = 'The idiom is take advantage of. Did you drop the of?';
  await h.keys(app, ['\uE038']);
  assert.deepEqual(await h.waitFor('the tooltip of the first finding', peek, 3000),
    { panel: false, message, caret: text.indexOf(' a bug'), editorFocused: true, shown: true });
  await h.keys(app, ['\uE038']);
  await h.waitFor('the second finding', async () => (await peek())?.caret === text.indexOf(' a chance'), 3000);
  // Typing goes on into the text and closes the tooltip.
  await h.keys(app, ['\uE012']);
  await h.waitFor('the tooltip closed', async () => (await peek()) === null, 3000);
});

test('a hover tooltip goes when a zoomed pane covers its text', async () => {
  await h.waitFor('the findings', async () => (await marked('cm-grammar')).length > 0, 5000);
  await h.openDocument(app, 'other.md', { split: true });
  const underline = await js(`return Array.from(document.querySelectorAll('.editor-pane .cm-grammar'))[0];`);
  await hover(underline);
  await h.waitFor('the hover tooltip', () => js('return !!document.querySelector(".cm-tooltip-hover .grammar-tooltip");'), 5000);
  await h.keys(app, [{ down: h.KEYS.ctrl }, { down: h.KEYS.shift }, h.KEYS.enter, { up: h.KEYS.shift }, { up: h.KEYS.ctrl }]);
  await h.waitFor('the other pane zoomed', () => js(`const z = document.querySelector('.editor-pane.zoomed');
    return !!z && document.getElementById('footer-filename').textContent === 'other.md';`), 3000);
  await h.waitFor('no tooltip over the zoomed pane', () => js('return document.querySelectorAll(".cm-tooltip-hover").length === 0;'), 3000);
  await h.keys(app, [{ down: h.KEYS.ctrl }, { down: h.KEYS.shift }, h.KEYS.enter, { up: h.KEYS.shift }, { up: h.KEYS.ctrl }]);
  await h.ctrl(app, 'w');
  await h.waitFor('draft.md alone', () => js(`return document.querySelectorAll('#editor-container .editor-pane').length === 1
    && document.getElementById('footer-filename').textContent === 'draft.md';`), 3000);
  await js(`${VIEW} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] } }); view.focus(); return true;`, original);
  await h.waitFor('the draft saved', () => readFileSync(join(folder, 'draft.md'), 'utf8') === original, 5000);
});

test('hovering a finding inside a long sentence shows that finding, the rest of the sentence the long one', async () => {
  const before = await docText();
  const long = 'When the rain finally stopped over the little harbour town that evening, one of the fishermen who had waited all day '
    + 'on the long stone pier walked slowly home along the narrow street past the closed shops and the dark church toward '
    + 'the house where he could of rested.\n';
  await js(`${VIEW} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] }, selection: { anchor: 0 } });
    return true;`, long);
  await h.waitFor('the nested findings', async () => (await marked('cm-grammar')).includes('could of'), 8000);
  // Hovers the underline reading `text` until its tooltip gives `label`.
  const hoverShows = async (text, label) => {
    const mark = await js(`return Array.from(document.querySelectorAll('.editor-pane.active .cm-grammar'))
      .find((e) => e.textContent === arguments[0]);`, text);
    assert.ok(mark, `"${text}" is underlined`);
    await hover(mark);
    await h.waitFor(`the tooltip over "${text}"`, () => js(`const t = document.querySelector('.cm-tooltip-hover .grammar-tooltip');
      return !!t && new RegExp(arguments[0]).test(t.getAttribute('aria-label'));`, label.source), 5000);
  };
  await hoverShows('could of', /^Writing issue: Use `have` rather than `of` here\.$/);
  // The sentence's own underline, away from the inner finding.
  const outer = await js(`return Array.from(document.querySelectorAll('.editor-pane.active .cm-grammar'))
    .map((e) => e.textContent).find((t) => t.startsWith('When the rain'));`);
  await hoverShows(outer, /^Writing issue: This sentence is \d+ words long\.$/);
  await js(`${VIEW} view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: arguments[0] } }); view.focus(); return true;`, before);
  await h.waitFor('the draft saved', () => readFileSync(join(folder, 'draft.md'), 'utf8') === before, 5000);
});

test('Mod-. adds the word at the cursor to the folder dictionary, sorted, and its marks go away', async () => {
  assert.equal(existsSync(dictionaryPath()), false);
  await caretAt('zorbly', 3);
  await h.ctrl(app, '.');
  await h.waitFor('the first word saved', () => existsSync(dictionaryPath()), 3000);
  await h.waitFor('the status', async () => (await status()) === 'Added to personal dictionary', 3000);
  await caretAt('wrod', 4);
  await h.ctrl(app, '.');
  await h.waitFor('the second word saved', () =>
    readFileSync(dictionaryPath(), 'utf8') === '{"version":1,"words":["wrod","zorbly"]}', 3000);
  await h.waitFor('the marks gone', async () => {
    const words = await marked('cm-misspelled');
    return !words.includes('wrod') && !words.includes('zorbly');
  }, 2000);
  assert.deepEqual(await marked('cm-misspelled'), ['Qwibble']);
  // The key did not type a full stop into the text.
  assert.ok(!(await docText()).includes('wr.od') && !(await docText()).includes('zor.bly'));
});

test('a dictionary file that is not a mossquill dictionary shows the alert and is never overwritten', async (t) => {
  const broken = '{"version":1,"words":["zorbly","wrod"]}';
  mkdirSync(join(folder, '.mossquill'), { recursive: true });
  writeFileSync(dictionaryPath(), broken);
  const reloaded = Date.now();
  await h.reloadPage(app);
  const expected = `Personal dictionary at ${folder}/.mossquill/dictionary.json could not be read `
    + '(the file is not a mossquill dictionary); words will not be saved until it is fixed or removed.';
  await h.waitFor('the alert', () => js(`
    const box = document.getElementById('footer-alert');
    return !!box && !box.hidden && document.getElementById('footer-alert-message').textContent === arguments[0];`, expected), 5000);
  // With nothing accepted, the words are marked again; Mod-. on one leaves the file alone.
  await h.waitFor('the draft in the editor', async () => ((await docText()) ?? '').includes('wrod'), 5000);
  await h.waitFor('the marks back', async () => (await marked('cm-misspelled')).includes('wrod'), 5000, 20);
  // Local highlighting was on, so the dictionary was built while the folder opened.
  t.diagnostic(`marked ${Date.now() - reloaded} ms after the reload began`);
  await caretAt('wrod', 2);
  await h.recordCalls(app);
  await h.clearCalls(app);
  await h.ctrl(app, '.');
  // Saving a word starts by reading the file. By the time a listing asked for after the
  // key is answered, the key has been handled and any read it started has been sent.
  assert.equal((await app.invoke('get_files', { dir: folder })).ok, true);
  const touched = [...await h.calls(app, 'read_workspace_data'), ...await h.calls(app, 'write_workspace_data')];
  assert.deepEqual(touched, []);
  assert.equal(readFileSync(dictionaryPath(), 'utf8'), broken);
  assert.ok(!(await docText()).includes('wr.od'));
  // With local highlighting stored as on, the grammar check runs without an edit,
  // and what was ignored before the reload is shown again.
  await h.waitFor('a grammar underline after the reload', async () => (await marked('cm-grammar')).includes('on route to'), 5000);
  // F8 walks forward from the cursor and wraps; Shift-F8 before the first wraps to the last.
  const starts = await js(`${VIEW}
    return Array.from(document.querySelectorAll('.editor-pane.active .cm-grammar')).map((e) => view.posAtDOM(e, 0)).sort((a, b) => a - b);`);
  const head = () => js(`${VIEW} return view.state.selection.main.head;`);
  await js(`${VIEW} view.focus(); view.dispatch({ selection: { anchor: 0 } }); return true;`);
  await h.keys(app, [{ down: h.KEYS.shift }, '\uE038', { up: h.KEYS.shift }]);
  assert.equal(await head(), starts[starts.length - 1]);
  await h.keys(app, ['\uE038']);
  assert.equal(await head(), starts[0]);
});

test('a folder without a dictionary file receives the earlier page-wide words, and the dropped ones are counted', async () => {
  const other = h.makeFolder(app, 'Second', { 'notes.md': 'Frobnicate the wrod.\n' });
  await js('localStorage.setItem("personal-dictionary", JSON.stringify(["Frobnicate", "x", 5, "frobnicate"])); return true;');
  await h.openFolder(app, other);
  const file = join(other, '.mossquill', 'dictionary.json');
  await h.waitFor('the seeded file', () => existsSync(file) && readFileSync(file, 'utf8') === '{"version":1,"words":["frobnicate"]}', 5000);
  await h.waitFor('the dropped-entries alert', () => js(`
    const box = document.getElementById('footer-alert');
    return !!box && !box.hidden
      && document.getElementById('footer-alert-message').textContent === '2 earlier dictionary entries were not valid words and were not copied.';`), 5000);
  // The list stays where it was, for the next new folder.
  assert.equal(await js('return localStorage.getItem("personal-dictionary");'), '["Frobnicate","x",5,"frobnicate"]');
});

test('the palette finds the writing checks\' toggle by "spell", "grammar", "check" and "dictionary"; Enter runs it', async () => {
  const items = () => js('return [...document.querySelectorAll("#palette-results .palette-item")].map((e) => e.textContent);');
  for (const query of ['spell', 'grammar', 'check', 'dictionary']) {
    await h.openPaletteByKey(app);
    await h.keys(app, [query]);
    await h.waitFor(`the commands for "${query}"`, async () => (await items()).includes('Toggle NLP Highlighting (Ctrl+Shift+E)'), 3000)
      .catch(async (error) => {
        error.message += ` (listed: ${JSON.stringify(await items())})`;
        throw error;
      });
  }
  await h.keys(app, [h.KEYS.escape]);
  const on = await js('return localStorage.getItem("mossquill_review");');
  await h.openPaletteByKey(app);
  await h.keys(app, ['>spell']);
  await h.waitFor('the toggle alone', async () => JSON.stringify(await items()) === '["Toggle NLP Highlighting (Ctrl+Shift+E)"]', 3000);
  await h.keys(app, [h.KEYS.enter]);
  await h.waitFor('the checks toggled', async () => (await js('return localStorage.getItem("mossquill_review");')) !== on, 3000);
});
