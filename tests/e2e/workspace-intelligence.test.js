// Workspace intelligence and Replace in Workspace in the real app: a replace
// across three documents behind a named checkpoint of the history, its undo
// back to every byte with each step a commit of its own, a long preview that
// scrolls while its buttons stay in view, an apply refused when a document
// changed after the preview; an entity note's mentions and backlinks, and
// wiki links that name nothing; what the writer meets there: the wiki-link
// completion and an entity note's front matter, as drawn in the three themes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startApp, waitFor } from './support/app.js';
import * as h from './support/page.js';
import {
  THEMES, contrast, keepScreenshot, over, parseColour, pixel, screenshot, setTheme, themeColour,
} from './support/screen.js';

const { KEYS } = h;

let app;
let folder;
const js = (script, ...args) => app.session.execute(script, ...args);
const status = () => h.statusText(app);
const VIEW = "const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;";
const editorText = () => js(`${VIEW} return view.state.doc.toString();`);
const caret = () => js(`${VIEW} return view.state.selection.main.head;`);
const footerWords = () => js('return document.getElementById("footer-words").textContent;');

const DOCUMENTS = {
  'one.md': 'Anna walked home.\r\nAnna\u2019s lamp was lit.\n',
  'Notes/two.md': 'Dear Anna, \u00e9t\u00e9 \ud83d\ude00 Anna!\n',
  'three.md': 'Annabel waved to ANNA.\n',
};

const keys = (sequence) => h.keys(app, sequence);
const menu = (id) => h.menu(app, id);
const reloadPage = () => h.reloadPage(app);

const openDocument = (name) => h.openDocument(app, name);

function gitLog(format = '%an|%s') {
  return execFileSync('git', ['--git-dir', join(folder, '.mossquill', 'history.git'), 'log', `--format=${format}`], {
    encoding: 'utf8',
  });
}

const shots = process.env.E2E_SHOTS;
async function screenshotPng() {
  return Buffer.from(await app.session.command('GET', '/screenshot'), 'base64');
}

const message = () => js('return document.getElementById("replace-message").textContent;');

async function openReplace() {
  await js('document.querySelector(".editor-pane.active .cm-content")?.focus(); return true;');
  await keys([{ down: KEYS.ctrl }, { down: KEYS.shift }, 'H', { up: KEYS.shift }, { up: KEYS.ctrl }]);
  await waitFor('the Replace dialog', () => js('return !!document.querySelector(".replace-overlay.active");'));
}

async function preview(find) {
  await js(`const find = document.getElementById('replace-find');
    find.value = arguments[0]; find.dispatchEvent(new Event('input', { bubbles: true }));
    document.getElementById('replace-word').checked = true;
    document.getElementById('replace-word').dispatchEvent(new Event('change', { bubbles: true }));
    document.getElementById('replace-with').value = 'Hannah';
    document.getElementById('replace-preview').click(); return true;`, find);
  await waitFor('the preview', async () => /match/.test(await message()) && !(await message()).startsWith('Searching'));
}

before(async () => {
  app = await startApp();
  folder = join(app.profile.dir, 'Novel');
  mkdirSync(join(folder, 'Notes'), { recursive: true });
  mkdirSync(join(folder, 'People'), { recursive: true });
  for (const [name, content] of Object.entries(DOCUMENTS)) writeFileSync(join(folder, name), content);
  await js(`localStorage.setItem("mossquill_onboarding_seen_v1", "true");
    localStorage.setItem("workspace", arguments[0]); return true;`, folder);
  await reloadPage();
});

after(async () => {
  await app?.close();
});

test('Replace "Anna" with "Hannah" across three documents behind a checkpoint, then undo to every byte', async () => {
  await openDocument('one.md');
  await openReplace();
  assert.equal(await js('return document.activeElement.id;'), 'replace-find');
  await preview('Anna');
  assert.equal(await message(), '5 matches in 3 files.');
  const highlighted = await js(`return Array.from(document.querySelectorAll('#replace-results mark')).map((m) => m.textContent);`);
  assert.deepEqual(highlighted, ['Anna', 'Anna', 'Anna', 'Anna', 'ANNA']);
  // The highlight is seen: the mark has a background of its own.
  const markStyle = await js(`const s = getComputedStyle(document.querySelector('#replace-results mark'));
    return [s.backgroundColor, s.color];`);
  assert.notEqual(markStyle[0], 'rgba(0, 0, 0, 0)');
  assert.notEqual(markStyle[0], markStyle[1]);
  assert.equal(await js('return document.getElementById("replace-apply").textContent;'), 'Replace 5 matches');

  await js('document.getElementById("replace-apply").click(); return true;');
  await waitFor('the replace', async () => (await message()).startsWith('Replaced'));
  assert.equal(await message(), 'Replaced 5 matches in 3 files. The earlier text is saved as a named checkpoint in History.');
  assert.equal(readFileSync(join(folder, 'one.md'), 'utf8'), 'Hannah walked home.\r\nHannah\u2019s lamp was lit.\n');
  assert.equal(readFileSync(join(folder, 'three.md'), 'utf8'), 'Annabel waved to Hannah.\n');
  const log = gitLog().split('\n');
  assert.ok(log.includes('mossquill Checkpoint|Checkpoint: Before replacing \u201cAnna\u201d with \u201cHannah\u201d'), log.join('\n'));
  // The open document shows the new text.
  await waitFor('the reloaded pane', () => js(`return document.querySelector('.editor-pane.active .cm-content').innerText.startsWith('Hannah walked home.');`));
  assert.equal(await js('return document.activeElement.id;'), 'replace-undo');
  const undoVisible = await js(`const b = document.getElementById('replace-undo'); return getComputedStyle(b).display !== 'none' && b.getClientRects().length > 0;`);
  assert.equal(undoVisible, true);

  await js('document.getElementById("replace-undo").click(); return true;');
  await waitFor('the undo', async () => (await message()).startsWith('Restored'));
  assert.equal(await message(), 'Restored 3 files to the text before the replace.');
  for (const [name, content] of Object.entries(DOCUMENTS)) assert.equal(readFileSync(join(folder, name), 'utf8'), content, name);
  await waitFor('the restored pane', () => js(`return document.querySelector('.editor-pane.active .cm-content').innerText.startsWith('Anna walked home.');`));
  assert.equal(await js('return document.activeElement.id;'), 'replace-close');

  // The history keeps all three steps apart: the checkpoint, the replace with
  // its text, and the undo; the writer's next save is a commit of its own.
  const subjects = () => gitLog().split('\n').filter(Boolean).slice(0, 4);
  const replaced = 'mossquill Auto-Save|Auto-save Notes/two.md, one.md, three.md';
  const checkpoint = 'mossquill Checkpoint|Checkpoint: Before replacing \u201cAnna\u201d with \u201cHannah\u201d';
  assert.deepEqual(subjects().slice(0, 3), [replaced, replaced, checkpoint]);
  const git = (...args) => execFileSync('git', ['--git-dir', join(folder, '.mossquill', 'history.git'), ...args], { encoding: 'utf8' });
  assert.equal(git('show', 'HEAD~1:three.md'), 'Annabel waved to Hannah.\n');
  await keys([KEYS.escape]);
  await waitFor('the dialog closed', () => js('return !document.querySelector(".replace-overlay");'));
  await openDocument('three.md');
  const edit = (changes) => js(`const view = document.querySelector('.editor-pane.active .cm-content').cmTile.root.view;
    view.dispatch({ changes: arguments[0], userEvent: 'input.type' }); return true;`, changes);
  await edit({ from: 0, insert: 'So ' });
  await waitFor('the save', () => readFileSync(join(folder, 'three.md'), 'utf8').startsWith('So '), 20000);
  await waitFor('the save in the history', () => subjects()[0] === 'mossquill Auto-Save|Auto-save three.md');
  assert.deepEqual(subjects(), ['mossquill Auto-Save|Auto-save three.md', replaced, replaced, checkpoint]);
  assert.equal(git('show', 'HEAD~1:three.md'), DOCUMENTS['three.md']);
  execFileSync('git', ['--git-dir', join(folder, '.mossquill', 'history.git'), 'fsck', '--strict', '--no-dangling']);
  await edit({ from: 0, to: 3 });
  await waitFor('the second save', () => readFileSync(join(folder, 'three.md'), 'utf8') === DOCUMENTS['three.md'], 20000);
  await openReplace();
});

test('a preview of 150 matches in 5 files scrolls its list and keeps Replace and Close in view at 1400×900', async () => {
  const line = 'Bingley met Bingley by the gate; Bingley laughed. ';
  const many = {};
  for (let i = 1; i <= 5; i++) many[`Many/m${i}.md`] = Array.from({ length: 10 }, () => line).join('\n') + '\n';
  mkdirSync(join(folder, 'Many'), { recursive: true });
  for (const [name, content] of Object.entries(many)) writeFileSync(join(folder, name), content);
  const size = await app.session.command('GET', '/window/rect');
  await app.session.command('POST', '/window/rect', { width: 1400, height: 900 });
  await waitFor('the window size', () => js('return innerHeight >= 850 && innerHeight <= 900;'));
  if (!(await js('return !!document.querySelector(".replace-overlay.active");'))) await openReplace();
  await preview('Bingley');
  assert.equal(await message(), '150 matches in 5 files.');
  const layout = await js(`const rect = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.top, r.bottom]; };
    const box = document.querySelector('.replace-modal').getBoundingClientRect();
    const list = document.getElementById('replace-results');
    return { box: [box.top, box.bottom], apply: rect('replace-apply'), close: rect('replace-close'), height: innerHeight,
      boxScrolls: document.querySelector('.replace-modal').scrollHeight > document.querySelector('.replace-modal').clientHeight + 1,
      listScrolls: list.scrollHeight > list.clientHeight, listHeight: list.clientHeight };`);
  for (const id of ['apply', 'close']) {
    assert.ok(layout[id][0] >= layout.box[0] && layout[id][1] <= layout.box[1] && layout[id][1] <= layout.height,
      `${id} ${JSON.stringify(layout)}`);
  }
  assert.equal(layout.boxScrolls, false, JSON.stringify(layout));
  assert.equal(layout.listScrolls, true, JSON.stringify(layout));
  assert.ok(layout.listHeight >= 200, JSON.stringify(layout));
  if (shots) {
    for (const theme of ['light', 'sepia', 'dark']) {
      await setTheme(app, theme);
      writeFileSync(join(shots, `replace-150-${theme}.png`), await screenshotPng());
    }
  }
  await keys([KEYS.escape]);
  await waitFor('the dialog closed', () => js('return !document.querySelector(".replace-overlay");'));
  for (const name of Object.keys(many)) rmSync(join(folder, name));
  await app.session.command('POST', '/window/rect', { width: size.width, height: size.height });
  await openReplace();
});

test('a document changed on disk after the preview aborts the apply with nothing written', async () => {
  await preview('Anna');
  const before = gitLog();
  writeFileSync(join(folder, 'three.md'), 'ANNA changed meanwhile.\n');
  await js('document.getElementById("replace-apply").click(); return true;');
  await waitFor('the refusal', async () => (await message()).startsWith('Changed since'));
  assert.equal(await message(), 'Changed since the preview: three.md. Nothing was replaced; preview again.');
  assert.equal(readFileSync(join(folder, 'one.md'), 'utf8'), DOCUMENTS['one.md']);
  assert.equal(readFileSync(join(folder, 'Notes/two.md'), 'utf8'), DOCUMENTS['Notes/two.md']);
  assert.equal(readFileSync(join(folder, 'three.md'), 'utf8'), 'ANNA changed meanwhile.\n');
  assert.equal(gitLog(), before);
  assert.equal(await js('return document.querySelectorAll("#replace-results li").length;'), 0);
  await keys([KEYS.escape]);
  await waitFor('the dialog closed', () => js('return !document.querySelector(".replace-overlay");'));
  writeFileSync(join(folder, 'three.md'), DOCUMENTS['three.md']);
});

test('a replace stopped half-way is recorded and told when the folder opens again', async () => {
  // As a replace killed after its first document leaves it: one document
  // replaced, the record naming the checkpoint and both documents.
  const checkpoint = gitLog('%H|%s').split('\n').find((l) => l.includes('|Checkpoint: Before replacing')).split('|')[0];
  const label = 'Before replacing \u201cAnna\u201d with \u201cHannah\u201d';
  const replaced = DOCUMENTS['one.md'].replaceAll('Anna', 'Hannah');
  writeFileSync(join(folder, 'one.md'), replaced);
  writeFileSync(
    join(folder, '.mossquill', 'replace-pending.json'),
    JSON.stringify({ kind: 'apply', checkpoint, label, files: ['one.md', 'Notes/two.md'] }),
  );
  await reloadPage();
  const alert = () => js('return document.getElementById("footer-alert-message").textContent;');
  await waitFor('the alert', async () => (await alert()).startsWith('Replace in Workspace stopped'));
  assert.equal(
    await alert(),
    'Replace in Workspace stopped before it finished: 1 of 2 documents hold the replaced text. History now records ' +
      `them as they are; their earlier text is in the \u201c${label}\u201d checkpoint.`,
  );
  assert.equal(existsSync(join(folder, '.mossquill', 'replace-pending.json')), false);
  assert.match(gitLog().split('\n')[0], /^mossquill Auto-Save\|Auto-save one\.md, Notes\/two\.md$/);
  // Shown as every alert is, readable in each theme.
  for (const theme of THEMES) {
    await setTheme(app, theme);
    const look = await js(`const box = document.getElementById('footer-alert');
      const r = box.getBoundingClientRect(); const s = getComputedStyle(box);
      return { rect: [r.x, r.y, r.width, r.height], bg: s.backgroundColor, colour: getComputedStyle(document.getElementById('footer-alert-message')).color, hidden: box.hidden };`);
    assert.equal(look.hidden, false, theme);
    assert.ok(look.rect[2] > 100 && look.rect[3] > 10, `${theme}: ${look.rect}`);
    assert.ok(contrast(parseColour(look.colour), parseColour(look.bg)) >= 4.5, `${theme}: ${look.colour} on ${look.bg}`);
    const shot = await screenshot(app);
    const inside = pixel(shot, Math.round((look.rect[0] + 4) * shot.scale), Math.round((look.rect[1] + look.rect[3] / 2) * shot.scale));
    assert.ok(inside.every((v, i) => Math.abs(v - parseColour(look.bg)[i]) <= 6), `${theme}: painted ${inside} vs ${look.bg}`);
    keepScreenshot(shot, `interrupted-replace-${theme}`);
  }
  await js('document.getElementById("footer-alert-dismiss").click(); return true;');
  writeFileSync(join(folder, 'one.md'), DOCUMENTS['one.md']);
  await reloadPage();
});

test('an entity note with aliases shows its whole-word mentions and its backlinks', async () => {
  writeFileSync(
    join(folder, 'People/Anna.md'),
    '---\ntitle: Anna\nmossquill:\n  entity: character\n  aliases: [the widow, Anna the widow]\n---\n# Anna\n',
  );
  const long = 'It was the best of times, it was the worst of times, it was the age of wisdom, and then Anna the widow came home late.';
  writeFileSync(join(folder, 'links.md'), `See [[People/Anna|her]] and [[Nobody]] and [[Twin]].\nThe widow spoke. <b>Annabel</b> did not.\n${long}\n`);
  mkdirSync(join(folder, 'A'), { recursive: true });
  mkdirSync(join(folder, 'B'), { recursive: true });
  writeFileSync(join(folder, 'A/Twin.md'), 'a');
  writeFileSync(join(folder, 'B/Twin.md'), 'b');
  await reloadPage();
  await openDocument('People/Anna.md');
  await h.runPaletteEntry(app, '>Backlinks: Current Document', 'Backlinks: Current Document');
  await waitFor('the backlinks', () => js('return document.querySelectorAll("#workspace-panel-content .workspace-result").length > 0;'));
  const rows = await js(`return Array.from(document.querySelectorAll('#workspace-panel-content .workspace-result'))
    .map((b) => [b.querySelector('.workspace-result-title').textContent, b.querySelector('.workspace-result-snippet').textContent]);`);
  const two = 'Dear Anna, \u00e9t\u00e9 \ud83d\ude00 Anna!';
  const line1 = 'See [[People/Anna|her]] and [[Nobody]] and [[Twin]].';
  // Wiki links first, then mentions in the report's order; Annabel is no mention, the
  // link is no mention either, and "Anna the widow" is one mention with a snippet of
  // whole words.
  assert.deepEqual(rows, [
    ['links.md:1 · Wiki link', line1],
    ['Notes/two.md:1 · Entity mention: Anna', two],
    ['Notes/two.md:1 · Entity mention: Anna', two],
    ['links.md:2 · Entity mention: The widow', 'The widow spoke. <b>Annabel</b> did not.'],
    ['links.md:3 · Entity mention: Anna the widow', `...${long.slice(long.indexOf('best'))}`],
    ['one.md:1 · Entity mention: Anna', 'Anna walked home.'],
    ['one.md:2 · Entity mention: Anna', 'Anna\u2019s lamp was lit.'],
    ['three.md:1 · Entity mention: ANNA', 'Annabel waved to ANNA.'],
  ]);
  assert.equal(await js('return document.querySelector("#workspace-panel-content b");'), null);
  // What the writer sees: the panel's width, a bold title, a muted snippet, the focus on the first result.
  const look = await js(`const box = document.querySelector('.workspace-panel');
    const title = getComputedStyle(document.querySelector('.workspace-result-title'));
    const snippet = getComputedStyle(document.querySelector('.workspace-result-snippet'));
    return [box.getBoundingClientRect().width, Number(title.fontWeight), snippet.color !== title.color,
      document.activeElement === document.querySelector('.workspace-result')];`);
  assert.ok(look[0] > 600 && look[0] <= 680, `width ${look[0]}`);
  assert.ok(look[1] >= 700);
  assert.equal(look[2], true);
  assert.equal(look[3], true);
  const notices = await js(`return Array.from(document.querySelectorAll('.workspace-diagnostics li')).map((li) => li.textContent);`);
  assert.ok(notices.includes("links.md:1: Could not resolve wiki link target 'Nobody' (unresolved)"), notices.join('\n'));
  assert.ok(notices.includes("links.md:1: Could not resolve wiki link target 'Twin' (ambiguous)"), notices.join('\n'));
  await keys([KEYS.escape]);
  await waitFor('the panel closed', () => js('return !document.getElementById("workspace-panel-overlay").classList.contains("active");'));

  await h.runPaletteEntry(app, '>Entity Rolodex', 'Entity Rolodex');
  await waitFor('the rolodex', () => js('return document.querySelectorAll("#workspace-panel-content .workspace-result").length > 0;'));
  const entity = await js(`const b = document.querySelector('#workspace-panel-content .workspace-result');
    return [document.querySelector('.workspace-entity-group h3').textContent, b.querySelector('.workspace-result-title').textContent,
      b.querySelector('.workspace-result-snippet').textContent];`);
  assert.deepEqual(entity, ['Characters', 'Anna · 7 mentions', 'People/Anna.md · Aliases: the widow, Anna the widow']);
  await keys([KEYS.escape]);
});

test('a missing or ambiguous wiki target says so; a resolved one opens its document', async () => {
  await openDocument('links.md');
  const clickAt = async (target) => {
    await js(`window.dispatchEvent(new CustomEvent('mossquill:open-wiki-link', { detail: { target: arguments[0] } })); return true;`, target);
  };
  await clickAt('Nobody');
  await waitFor('the status', async () => (await status()) !== '');
  assert.equal(await status(), 'Wiki link "Nobody" is missing or ambiguous.');
  await clickAt('Twin');
  await waitFor('the second status', async () => (await status()).includes('Twin'));
  assert.equal(await status(), 'Wiki link "Twin" is missing or ambiguous.');
  // Mod+Shift+O on the link in the editor.
  await js(`document.querySelector('.editor-pane.active .cm-content').focus(); return true;`);
  await keys([{ down: KEYS.ctrl }, '\uE011', { up: KEYS.ctrl }]);
  for (let i = 0; i < 6; i++) await keys(['\uE014']);
  await keys([{ down: KEYS.ctrl }, { down: KEYS.shift }, 'O', { up: KEYS.shift }, { up: KEYS.ctrl }]);
  await waitFor('People/Anna.md open', () => js(`return document.getElementById('footer-filename').textContent === 'People/Anna.md';`));
});

const ELIZABETH = '---\ntitle: Elizabeth Bennet\nmossquill:\n  entity: character\n  aliases: [Lizzy, Eliza]\n---\n'
  + '# Elizabeth Bennet\n\nThe second daughter of the hous.\n';

async function caretTo(offset) {
  await js(`${VIEW} view.focus(); view.dispatch({ selection: { anchor: arguments[0] } }); return true;`, offset);
}

test('wiki-link completion closes the link once, in the editor and on disk, in a list drawn in the theme', async (t) => {
  writeFileSync(join(folder, 'People/Elizabeth Bennet.md'), ELIZABETH);
  writeFileSync(join(folder, 'visit.md'), 'She left  the next morning.\n');
  await reloadPage();
  await openDocument('visit.md');
  await caretTo('She left '.length);
  // "[" closes itself: the typed link reads [[Eliz]] with the caret before "]]".
  await keys(['[[Eliz']);
  await waitFor('the completion list', () => js('return !!document.querySelector(".cm-tooltip-autocomplete li[aria-selected]");'));
  assert.equal(await editorText(), 'She left [[Eliz]] the next morning.\n');
  assert.deepEqual(await js('return [...document.querySelectorAll(".cm-tooltip-autocomplete li")].map((li) => li.textContent);'),
    ['People/Elizabeth Bennet']);
  const initial = await js('return document.body.className;');
  try {
    for (const theme of THEMES) {
      await setTheme(app, theme);
      const look = await js(`const box = document.querySelector('.cm-tooltip-autocomplete');
        const list = getComputedStyle(box.querySelector('ul'));
        const chosen = getComputedStyle(box.querySelector('li[aria-selected]'));
        const s = getComputedStyle(box);
        return { font: list.fontFamily, bg: s.backgroundColor, border: s.borderTopColor, radius: s.borderTopLeftRadius,
          chosenBg: chosen.backgroundColor, chosenText: chosen.color };`);
      const file = keepScreenshot(await screenshot(app), `wiki-completion-${theme}`);
      t.diagnostic(`${theme}: ${file}`);
      assert.doesNotMatch(look.font, /monospace/, theme);
      assert.match(look.font, /Inter/, theme);
      assert.equal(look.bg, await themeColour(app, 'var(--palette-bg)'), theme);
      assert.equal(look.border, await themeColour(app, 'var(--palette-border)'), theme);
      assert.equal(look.radius, '8px', theme);
      // The chosen name is marked with the theme's selection, readable on it.
      assert.equal(look.chosenBg, await themeColour(app, 'var(--selection-bg)'), theme);
      const shown = over(parseColour(look.chosenBg), parseColour(look.bg).slice(0, 3));
      assert.ok(contrast(parseColour(look.chosenText).slice(0, 3), shown) >= 7, `${theme}: the chosen name reads on its highlight`);
    }
  } finally {
    await js('document.body.className = arguments[0]; return true;', initial);
  }
  await keys([KEYS.enter]);
  const linked = 'She left [[People/Elizabeth Bennet]] the next morning.\n';
  assert.equal(await editorText(), linked);
  assert.equal(await caret(), 'She left [[People/Elizabeth Bennet]]'.length);
  await waitFor('the saved link', () => readFileSync(join(folder, 'visit.md'), 'utf8') === linked);
});

test('Clean mode hides a wiki link\'s doubled brackets away from the caret and shows them all at it', async () => {
  const text = 'She left [[People/Elizabeth Bennet]] the next morning.\n';
  writeFileSync(join(folder, 'visit.md'), text);
  await reloadPage();
  await openDocument('visit.md');
  const drawn = () => js(`return document.querySelector('.editor-pane.active .cm-line').textContent;`);
  // Away from the caret: the name alone, no lone "[" or "]" left over.
  await caretTo(text.length - 1);
  await waitFor('the brackets hidden', async () => (await drawn()) === 'She left People/Elizabeth Bennet the next morning.')
    .catch(async (error) => { error.message += ` (drawn: ${JSON.stringify(await drawn())})`; throw error; });
  // At the caret, inside or at either end: the link as written.
  for (const at of ['She left [['.length, 'She left [[People'.length, 'She left [[People/Elizabeth Bennet]]'.length]) {
    await caretTo(at);
    await waitFor(`the link as written with the caret at ${at}`, async () => (await drawn()) === text.trimEnd());
  }
  assert.equal(await editorText(), text);
});

test('an entity note shows its front matter plain and muted, counts and spell-checks none of it', async (t) => {
  await openDocument('People/Elizabeth Bennet.md');
  const lineLook = () => js(`const lines = [...document.querySelectorAll('.editor-pane.active .cm-line')];
    const look = (text) => {
      // Clean mode may hide the heading's "# " away from the caret.
      const line = lines.find((l) => l.textContent === text || l.textContent === text.replace(/^# /, ''));
      if (!line) throw new Error('no line ' + JSON.stringify(text) + ' in ' + JSON.stringify(lines.map((l) => l.textContent)));
      const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
      const node = walker.nextNode();
      const s = getComputedStyle(node.parentElement);
      return { size: parseFloat(s.fontSize), weight: Number(s.fontWeight), colour: s.color };
    };
    return { keys: look('mossquill:'), nested: look('  entity: character'), closing: look('---'),
      heading: look('# Elizabeth Bennet'), body: look('The second daughter of the hous.') };`);
  const initial = await js('return document.body.className;');
  try {
    for (const theme of THEMES) {
      await setTheme(app, theme);
      const look = await lineLook();
      const file = keepScreenshot(await screenshot(app), `entity-note-${theme}`);
      t.diagnostic(`${theme}: ${file}`);
      const muted = await themeColour(app, 'var(--text-muted)');
      for (const part of ['keys', 'nested', 'closing']) {
        assert.equal(look[part].size, look.body.size, `${theme}: ${part} at the text's size`);
        assert.equal(look[part].weight, 400, `${theme}: ${part} not bold`);
        assert.equal(look[part].colour, muted, `${theme}: ${part} muted`);
      }
      // The note's own heading is still a heading.
      assert.ok(look.heading.size > look.body.size && look.heading.weight >= 700, `${theme}: the heading`);
    }
  } finally {
    await js('document.body.className = arguments[0]; return true;', initial);
  }
  // "# Elizabeth Bennet" and "The second daughter of the hous." alone.
  assert.equal(await footerWords(), '9 words');
  await keys([{ down: KEYS.ctrl }, { down: KEYS.shift }, 'e', { up: KEYS.shift }, { up: KEYS.ctrl }]);
  // Each mark with the number of its line.
  const misspelled = () => js(`${VIEW} return [...document.querySelectorAll('.editor-pane.active .cm-misspelled')]
    .map((e) => [view.state.doc.lineAt(view.posAtDOM(e)).number, e.textContent]);`);
  try {
    await waitFor('the spelling marks', async () => (await misspelled()).some(([, word]) => word === 'hous'), 15000);
    const marks = await misspelled();
    assert.deepEqual(marks.filter(([line]) => line <= 6), [], 'no mark in the front matter');
    assert.ok(marks.some(([line, word]) => line === 7 && word === 'Bennet'), 'the same name is checked in the heading');
  } finally {
    await keys([{ down: KEYS.ctrl }, { down: KEYS.shift }, 'e', { up: KEYS.shift }, { up: KEYS.ctrl }]);
  }
});

test('Return after a nested key and a typed "---" close the front matter at the margin; the note is an entity', async () => {
  mkdirSync(join(folder, 'Places'), { recursive: true });
  writeFileSync(join(folder, 'Places/Longbourn.md'), '---\nmossquill:\n  entity: location');
  await reloadPage();
  await openDocument('Places/Longbourn.md');
  await caretTo('---\nmossquill:\n  entity: location'.length);
  await keys([KEYS.enter, '---', KEYS.enter, '# Longbourn']);
  const note = '---\nmossquill:\n  entity: location\n---\n# Longbourn';
  assert.equal(await editorText(), note);
  await waitFor('the footer count', async () => (await footerWords()) === '2 words');
  await waitFor('the saved note', () => readFileSync(join(folder, 'Places/Longbourn.md'), 'utf8') === note);
  const scan = await app.invoke('scan_workspace_intelligence', { dir: folder });
  assert.equal(scan.ok, true);
  assert.deepEqual(scan.value.entities.filter((e) => e.file === 'Places/Longbourn.md').map((e) => [e.kind, e.name]), [['location', 'Longbourn']]);
});
