// Workspace intelligence and Replace in Workspace in the real app: a replace
// across three documents behind a named checkpoint of the history, its undo
// back to every byte, an apply refused when a document changed after the
// preview; and an entity note's mentions and backlinks, and wiki links that
// name nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startApp, waitFor, sleep } from './support/app.js';
import { THEMES, contrast, parseColour, pixel, screenshot, setTheme } from './support/screen.js';

const KEYS = { ctrl: '\uE009', shift: '\uE008', enter: '\uE007', escape: '\uE00C' };

let app;
let folder;
const js = (script, ...args) => app.session.execute(script, ...args);
const status = () => js('return document.getElementById("footer-status").textContent;');

const DOCUMENTS = {
  'one.md': 'Anna walked home.\r\nAnna\u2019s lamp was lit.\n',
  'Notes/two.md': 'Dear Anna, \u00e9t\u00e9 \ud83d\ude00 Anna!\n',
  'three.md': 'Annabel waved to ANNA.\n',
};

async function keys(sequence) {
  const actions = [];
  for (const step of sequence) {
    if (step.down) actions.push({ type: 'keyDown', value: step.down });
    else if (step.up) actions.push({ type: 'keyUp', value: step.up });
    else for (const ch of step) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
  }
  await app.session.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await app.session.command('DELETE', '/actions').catch(() => undefined);
}

async function menu(id) {
  await js('window.__mossquillReceive("mossquill:menu", JSON.stringify(arguments[0])); return true;', id);
}

async function reloadPage() {
  await js('location.reload(); return true;');
  await sleep(300);
  await app.waitForPage();
  await waitFor('a pane', () => js('return document.querySelectorAll("#editor-container .editor-pane").length > 0;'));
}

async function palette(query) {
  await menu('palette');
  await waitFor('the palette', () => js('return document.getElementById("palette-overlay").classList.contains("active");'));
  await js(`const input = document.getElementById('palette-input');
    input.value = arguments[0]; input.dispatchEvent(new Event('input')); return true;`, query);
}

async function runPaletteCommand(name) {
  await palette('>' + name);
  await waitFor(`${name} in the palette`, () => js(`
    const first = document.querySelector('#palette-results .palette-item:not(.empty)');
    return !!first && first.textContent.startsWith(arguments[0]);`, name));
  await keys([KEYS.enter]);
}

async function openDocument(name) {
  await palette(name);
  await waitFor(`${name} in the palette`, () => js(`
    const first = document.querySelector('#palette-results .palette-item:not(.empty)');
    return !!first && first.textContent.startsWith(arguments[0]);`, name));
  await keys([KEYS.enter]);
  await waitFor(`${name} in the active pane`, () => js(`
    const pane = document.querySelector('.editor-pane.active');
    return !!pane && !!pane.querySelector('.cm-editor') && document.getElementById('footer-filename').textContent === arguments[0];`, name));
}

function gitLog(format = '%an|%s') {
  return execFileSync('git', ['--git-dir', join(folder, '.mossquill', 'history.git'), 'log', `--format=${format}`], {
    encoding: 'utf8',
  });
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
    if (process.env.MOSSQUILL_E2E_SHOTS) writeFileSync(join(process.env.MOSSQUILL_E2E_SHOTS, `interrupted-replace-${theme}.png`), shot.png);
  }
  await js('document.getElementById("footer-alert-dismiss").click(); return true;');
  writeFileSync(join(folder, 'one.md'), DOCUMENTS['one.md']);
  await reloadPage();
});

test('an entity note with aliases shows its whole-word mentions and its backlinks', async () => {
  writeFileSync(
    join(folder, 'People/Anna.md'),
    '---\ntitle: Anna\nmossquill:\n  entity: character\n  aliases: [the widow]\n---\n# Anna\n',
  );
  writeFileSync(join(folder, 'links.md'), 'See [[People/Anna|her]] and [[Nobody]] and [[Twin]].\nThe widow spoke. <b>Annabel</b> did not.\n');
  mkdirSync(join(folder, 'A'), { recursive: true });
  mkdirSync(join(folder, 'B'), { recursive: true });
  writeFileSync(join(folder, 'A/Twin.md'), 'a');
  writeFileSync(join(folder, 'B/Twin.md'), 'b');
  await reloadPage();
  await openDocument('People/Anna.md');
  await runPaletteCommand('Backlinks: Current Document');
  await waitFor('the backlinks', () => js('return document.querySelectorAll("#workspace-panel-content .workspace-result").length > 0;'));
  const rows = await js(`return Array.from(document.querySelectorAll('#workspace-panel-content .workspace-result'))
    .map((b) => [b.querySelector('.workspace-result-title').textContent, b.querySelector('.workspace-result-snippet').textContent]);`);
  const two = 'Dear Anna, \u00e9t\u00e9 \ud83d\ude00 Anna!';
  const line1 = 'See [[People/Anna|her]] and [[Nobody]] and [[Twin]].';
  // Wiki links first, then mentions in the report's order; Annabel is no mention.
  assert.deepEqual(rows, [
    ['links.md:1 · Wiki link', line1],
    ['Notes/two.md:1 · Entity mention: Anna', two],
    ['Notes/two.md:1 · Entity mention: Anna', two],
    ['links.md:1 · Entity mention: Anna', line1],
    ['links.md:2 · Entity mention: The widow', 'The widow spoke. <b>Annabel</b> did not.'],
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

  await runPaletteCommand('Entity Rolodex');
  await waitFor('the rolodex', () => js('return document.querySelectorAll("#workspace-panel-content .workspace-result").length > 0;'));
  const entity = await js(`const b = document.querySelector('#workspace-panel-content .workspace-result');
    return [document.querySelector('.workspace-entity-group h3').textContent, b.querySelector('.workspace-result-title').textContent,
      b.querySelector('.workspace-result-snippet').textContent];`);
  assert.deepEqual(entity, ['Characters', 'Anna · 7 mentions', 'People/Anna.md · Aliases: the widow']);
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
