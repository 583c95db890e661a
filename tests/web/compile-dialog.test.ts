import { beforeEach, describe, expect, it } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { setDocumentList, setWorkspace } from '../../web/src/state/app-state';
import { openCompileDialog } from '../../web/src/services/compile';
import { installCompilation } from '../../web/src/compile/install';
import { acquireMutationGate } from '../../web/src/foundation/gate';
import { clearDiagnosticsForTests, diagnosticsSnapshot } from '../../web/src/foundation/diagnostics';
import { CHOICES_INVALID } from '../../web/src/compile/choices';
import { FOLDER, callsOf, disk, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

installCompilation();

const $ = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const message = () => $('compilation-message').textContent;
const overlay = () => document.querySelector<HTMLElement>('.compilation-overlay');
const chapterRows = () =>
  [...document.querySelectorAll('.compilation-chapters li')].map((li) => {
    const box = li.querySelector<HTMLInputElement>('input[type="checkbox"]')!;
    return `${box.checked ? '[x]' : '[ ]'} ${li.querySelector('label')!.textContent}`;
  });
const DATA = `${FOLDER}/.mossquill/compile.json`;

interface Stored { content: string | null; revision: string | null; problem?: string }
let compileFile: Stored;
let manifest: unknown;
let legacyWrites = 0;
let exportAnswer: (args: Record<string, unknown>) => unknown;
let hold: Promise<void> | null;

function compileCommands(): void {
  compileFile = { content: null, revision: null };
  manifest = null;
  hold = null;
  legacyWrites = 0;
  exportAnswer = (args) => ({ cancelled: false, path: `/out/Manuscript.${args.format}`, documentCount: 3, wordCount: 1234 });
  overrides.set('read_compilation_manifest', () => manifest);
  overrides.set('read_workspace_data', ({ name }) => {
    expect(name).toBe('compile.json');
    if (compileFile.problem) return { present: true, content: null, revision: 'big', problem: compileFile.problem };
    return compileFile.content === null
      ? { present: false, content: null, revision: null, problem: null }
      : { present: true, content: compileFile.content, revision: compileFile.revision, problem: null };
  });
  overrides.set('write_workspace_data', ({ content, expectedRevision }) => {
    if (expectedRevision !== compileFile.revision) return { conflict: true, revision: compileFile.revision };
    legacyWrites += 1;
    compileFile = { content, revision: `c${legacyWrites}` };
    return { conflict: false, revision: compileFile.revision };
  });
  overrides.set('delete_workspace_data', ({ expectedRevision }) => {
    if (expectedRevision !== compileFile.revision) return { conflict: true, revision: compileFile.revision };
    compileFile = { content: null, revision: null };
    return { conflict: false, revision: null };
  });
  overrides.set('prepare_compilation', ({ title, documents }) => ({
    title: title.trim(),
    content: documents.map((d: string) => disk.get(d)?.content ?? '').join('\n\n'),
    documentCount: documents.length,
    wordCount: 1234,
  }));
  overrides.set('export_compilation', async (args) => {
    if (hold) await hold;
    return exportAnswer(args);
  });
}

async function openDialog(): Promise<void> {
  openCompileDialog();
  await settle(40);
}

function exportNow(): Promise<void> {
  $('compilation-export').click();
  return settle(60);
}

function typeInto(id: string, value: string): void {
  const input = $<HTMLInputElement>(id);
  input.value = value;
  input.dispatchEvent(new Event('input'));
}

function press(key: string, shiftKey = false): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event;
}

beforeEach(() => {
  freshShell();
  compileCommands();
  clearDiagnosticsForTests();
  for (const name of ['one.md', 'two.md', 'three.md']) writeOnDisk(name, `Text of ${name}.`);
  setDocumentList([...disk.keys()].sort());
});

describe('opening the Compile dialog', () => {
  it('needs a folder', () => {
    setWorkspace('');
    openCompileDialog();
    expect(overlay()).toBeNull();
    expect(statusText()).toBe('Open a workspace to compile it.');
  });

  it('shows the loading state with the focus on Close, then the defaults with the focus on the title', async () => {
    openCompileDialog();
    const box = overlay()!;
    expect(box.className).toBe('settings-overlay active compilation-overlay');
    expect(box.parentElement!.id).toBe('app');
    const modal = box.querySelector('[role="dialog"]')!;
    expect(modal.className).toBe('settings-modal compilation-modal scrollable');
    expect(modal.getAttribute('aria-labelledby')).toBe('compilation-title');
    expect($('compilation-title').textContent).toBe('Compile workspace');
    expect(message()).toBe('Loading workspace…');
    expect(box.querySelector('fieldset')!.disabled).toBe(true);
    expect(document.activeElement).toBe($('compilation-close'));
    // Everything behind the dialog takes no input.
    expect(document.getElementById('editor-container')!.closest('[inert]')).not.toBeNull();

    await settle(40);
    expect(box.querySelector('fieldset')!.disabled).toBe(false);
    expect(document.activeElement).toBe($('compilation-name'));
    expect($<HTMLInputElement>('compilation-name').value).toBe('Manuscript');
    expect($<HTMLInputElement>('compilation-name').maxLength).toBe(200);
    expect($<HTMLSelectElement>('compilation-format').value).toBe('md');
    expect([...$<HTMLSelectElement>('compilation-format').options].map((o) => o.textContent)).toEqual([
      'Markdown (.md)', 'HTML (.html, print ready)', 'Word (.docx)',
    ]);
    expect($('compilation-docx').hidden).toBe(true);
    expect($('compilation-reset').hidden).toBe(true);
    expect(chapterRows()).toEqual(['[x] one.md', '[x] three.md', '[x] two.md']);
    expect(message()).toBe('Select and arrange the chapters to include.');
  });

  it('does nothing while it is open', async () => {
    await openDialog();
    openCompileDialog();
    await settle(40);
    expect(document.querySelectorAll('.compilation-overlay')).toHaveLength(1);
    expect(callsOf('get_files')).toHaveLength(1);
  });

  it('opens again after the shell rebuilt the page around a dialog left open', async () => {
    await openDialog();
    freshShell();
    await openDialog();
    expect(overlay()).not.toBeNull();
    expect(message()).toBe('No Markdown documents found in this workspace.');
  });

  it('seeds chapters from the manifest and says when the folder has no documents', async () => {
    manifest = { version: 1, title: 'The Long Road', documents: ['two.md', 'gone.md'] };
    await openDialog();
    expect($<HTMLInputElement>('compilation-name').value).toBe('The Long Road');
    expect(chapterRows()).toEqual(['[x] two.md', '[x] gone.md', '[ ] one.md', '[ ] three.md']);
    $('compilation-close').click();
    disk.clear();
    manifest = null;
    await openDialog();
    expect(message()).toBe('No Markdown documents found in this workspace.');
  });

  it('shows a manifest that cannot be read and keeps the controls disabled', async () => {
    overrides.set('read_compilation_manifest', () => {
      throw 'Unsupported manifest version 2; expected version 1';
    });
    await openDialog();
    expect(message()).toBe('Compilation failed: Unsupported manifest version 2; expected version 1');
    expect(overlay()!.querySelector('fieldset')!.disabled).toBe(true);
    expect(diagnosticsSnapshot().map((d) => [d.code, d.context])).toEqual([['export_failed', { errorClass: 'unknown' }]]);
  });

  it('shows document names as text, never as markup', async () => {
    writeOnDisk('<img src=x onerror=alert(1)>.md', 'x');
    setDocumentList([...disk.keys()].sort());
    await openDialog();
    const list = document.querySelector('.compilation-chapters')!;
    expect(list.querySelector('img')).toBeNull();
    expect(list.textContent).toContain('<img src=x onerror=alert(1)>.md');
    expect(list.querySelector('button[aria-label="Move up: <img src=x onerror=alert(1)>.md"]')).not.toBeNull();
  });
});

describe('choosing and ordering chapters', () => {
  it('moves a chapter, keeps the focus on its checkbox and disables moves off the ends', async () => {
    await openDialog();
    const rows = () => [...document.querySelectorAll('.compilation-chapters li')];
    expect(rows()[0].querySelector<HTMLButtonElement>('button')!.disabled).toBe(true);
    expect(rows()[2].querySelectorAll<HTMLButtonElement>('button')[1].disabled).toBe(true);
    rows()[0].querySelectorAll<HTMLButtonElement>('button')[1].click();
    expect(chapterRows()).toEqual(['[x] three.md', '[x] one.md', '[x] two.md']);
    expect(document.activeElement).toBe(rows()[1].querySelector('input'));
    const box = rows()[2].querySelector<HTMLInputElement>('input')!;
    box.click();
    expect(chapterRows()[2]).toBe('[ ] two.md');
    expect(rows()[1].querySelector('button')!.getAttribute('aria-label')).toBe('Move up: one.md');
  });

  it('shows the Word section only for Word and derives the surname placeholder', async () => {
    await openDialog();
    const format = $<HTMLSelectElement>('compilation-format');
    format.value = 'docx';
    format.dispatchEvent(new Event('change'));
    expect($('compilation-docx').hidden).toBe(false);
    expect($<HTMLInputElement>('compilation-surname').placeholder).toBe('None');
    typeInto('compilation-author', 'Ann Lee');
    expect($<HTMLInputElement>('compilation-surname').placeholder).toBe('Lee');
    typeInto('compilation-byline', '  A.  B.   Crane  ');
    expect($<HTMLInputElement>('compilation-surname').placeholder).toBe('Crane');
    expect($<HTMLTextAreaElement>('compilation-contact').rows).toBe(3);
    format.value = 'html';
    format.dispatchEvent(new Event('change'));
    expect($('compilation-docx').hidden).toBe(true);
  });
});

describe('exporting', () => {
  it('saves open panes, prepares, exports and keeps the choices in compile.json', async () => {
    const pane = createPane()!;
    expect(await openDocumentInPane('two.md', pane)).toBe(true);
    pane.view!.dispatch({ changes: { from: 0, insert: 'New. ' } });
    await openDialog();
    typeInto('compilation-name', ' The Road ');
    await exportNow();
    expect(disk.get('two.md')!.content).toBe('New. Text of two.md.');
    expect(callsOf('prepare_compilation').map((c) => c.args)).toEqual([
      { dir: FOLDER, title: ' The Road ', documents: ['one.md', 'three.md', 'two.md'] },
    ]);
    const sent = callsOf('export_compilation')[0].args as Record<string, unknown>;
    expect(sent).toEqual({
      dir: FOLDER, title: ' The Road ', documents: ['one.md', 'three.md', 'two.md'], format: 'md',
      content: 'Text of one.md.\n\nText of three.md.\n\nNew. Text of two.md.',
    });
    expect(message()).toBe('Exported 3 documents (1,234 words) to /out/Manuscript.md.');
    expect(JSON.parse(compileFile.content!)).toEqual({
      version: 1, title: ' The Road ', format: 'md',
      manuscript: { author: '', byline: '', contact: '', headerSurname: '' },
      chapters: [{ name: 'one.md', selected: true }, { name: 'three.md', selected: true }, { name: 'two.md', selected: true }],
    });
    expect(Object.keys(JSON.parse(compileFile.content!))).toEqual(['version', 'title', 'format', 'manuscript', 'chapters']);
    expect($('compilation-reset').hidden).toBe(false);
    expect(overlay()!.querySelector('fieldset')!.disabled).toBe(false);

    // Reopened, the dialog shows what was saved, and the next save names that revision.
    $('compilation-close').click();
    expect(overlay()).toBeNull();
    await openDialog();
    expect($<HTMLInputElement>('compilation-name').value).toBe(' The Road ');
    await exportNow();
    expect(callsOf('write_workspace_data').map((c) => (c.args as { expectedRevision: unknown }).expectedRevision)).toEqual([null, 'c1']);
  });

  it('sends the details only for Word and builds the standalone page for HTML', async () => {
    await openDialog();
    const format = $<HTMLSelectElement>('compilation-format');
    format.value = 'docx';
    format.dispatchEvent(new Event('change'));
    typeInto('compilation-author', 'Ann Lee');
    await exportNow();
    expect((callsOf('export_compilation')[0].args as Record<string, unknown>).metadata).toEqual({
      author: 'Ann Lee', byline: '', contact: '', headerSurname: '',
    });
    expect(message()).toBe('Exported 3 documents (1,234 words) to /out/Manuscript.docx.');

    format.value = 'html';
    format.dispatchEvent(new Event('change'));
    typeInto('compilation-name', '<i>Road</i>');
    await exportNow();
    const sent = callsOf('export_compilation')[1].args as Record<string, unknown>;
    expect('metadata' in sent).toBe(false);
    const page = new DOMParser().parseFromString(sent.content as string, 'text/html');
    expect(page.title).toBe('<i>Road</i>');
    expect(page.querySelector('main')!.textContent).toContain('Text of three.md.');
  });

  it('says when the save dialog was cancelled and still keeps the choices', async () => {
    exportAnswer = () => ({ cancelled: true, path: null, documentCount: 3, wordCount: 9 });
    await openDialog();
    await exportNow();
    expect(message()).toBe('Export cancelled. Your choices are retained.');
    expect(compileFile.content).not.toBeNull();
  });

  it.each<[string, () => void, string]>([
    ['a blank title', () => typeInto('compilation-name', ' \u00a0 '), 'Compilation failed: Enter a title between 1 and 200 characters.'],
    ['a title of 201 letters', () => typeInto('compilation-name', 'x'.repeat(201)), 'Compilation failed: Enter a title between 1 and 200 characters.'],
    ['no chapter', () => document.querySelectorAll<HTMLInputElement>('.compilation-chapters input').forEach((b) => b.click()), 'Compilation failed: Select at least one chapter.'],
  ])('refuses %s before anything is saved or recorded', async (_, change, expected) => {
    await openDialog();
    change();
    await exportNow();
    expect(message()).toBe(expected);
    expect(callsOf('prepare_compilation')).toHaveLength(0);
    expect(compileFile.content).toBeNull();
    expect(diagnosticsSnapshot()).toEqual([]);
  });

  it('shows a native refusal, records it and keeps nothing', async () => {
    exportAnswer = () => {
      throw 'Author must be at most 200 characters';
    };
    await openDialog();
    await exportNow();
    expect(message()).toBe('Compilation failed: Author must be at most 200 characters');
    expect(compileFile.content).toBeNull();
    expect(diagnosticsSnapshot().map((d) => d.code)).toEqual(['export_failed']);
  });

  it('refuses while the updater holds the gate', async () => {
    await openDialog();
    acquireMutationGate();
    await exportNow();
    expect(message()).toBe('Compilation failed: mossquill is installing an update; changes are paused');
    expect(callsOf('export_compilation')).toHaveLength(0);
  });

  it('stops when the folder changes while it works', async () => {
    let release!: () => void;
    hold = new Promise((done) => (release = done));
    await openDialog();
    $('compilation-export').click();
    await settle(40);
    setWorkspace('/elsewhere');
    release();
    await settle(40);
    expect(message()).toBe('Compilation failed: The workspace changed. Close this dialog and reopen compilation.');
    expect(compileFile.content).toBeNull();
  });

  it('ignores Escape and Close while busy, and closes with Escape after, giving the focus back', async () => {
    const before = document.createElement('button');
    document.getElementById('app')!.append(before);
    before.focus();
    let release!: () => void;
    hold = new Promise((done) => (release = done));
    await openDialog();
    $('compilation-export').click();
    await settle(40);
    expect($<HTMLButtonElement>('compilation-close').disabled).toBe(true);
    press('Escape');
    expect(overlay()).not.toBeNull();
    release();
    await settle(60);
    expect($<HTMLButtonElement>('compilation-close').disabled).toBe(false);
    const escape = press('Escape');
    expect(escape.defaultPrevented).toBe(true);
    expect(overlay()).toBeNull();
    expect(document.activeElement).toBe(before);
  });
});

describe('keys inside the dialog', () => {
  it('keeps Tab and Shift+Tab inside and stops keys from reaching the page', async () => {
    let seen = 0;
    window.addEventListener('keydown', () => (seen += 1));
    await openDialog();
    $('compilation-close').focus();
    press('Tab');
    expect(document.activeElement).toBe($('compilation-name'));
    press('Tab', true);
    expect(document.activeElement).toBe($('compilation-close'));
    press('k');
    expect(seen).toBe(0);
  });

  it('lets keys through to the save-conflict dialog', async () => {
    await openDialog();
    const conflict = document.createElement('div');
    conflict.className = 'save-conflict-overlay';
    document.getElementById('app')!.append(conflict);
    press('Escape');
    expect(overlay()).not.toBeNull();
  });
});

describe('saved choices that cannot be used', () => {
  it.each<[string, Partial<Stored>, string]>([
    ['invalid choices', { content: '{"version":2}', revision: 'r9' }, CHOICES_INVALID],
    ['a file over 1 MiB', { content: null, problem: 'too_large' }, 'the file is larger than 1 MB'],
    ['a file that is not UTF-8', { content: null, problem: 'not_utf8' }, 'the file is not UTF-8 text'],
  ])('%s: defaults, no Reset, and nothing saved', async (_, file, reason) => {
    compileFile = { content: null, revision: null, ...file };
    await openDialog();
    expect(message()).toBe(
      `Saved choices at ${DATA} could not be read (${reason}); using defaults. Fix or remove that file to save choices.`,
    );
    expect($('compilation-reset').hidden).toBe(true);
    expect(chapterRows()).toEqual(['[x] one.md', '[x] three.md', '[x] two.md']);
    await exportNow();
    expect(message()).toBe(
      `Exported 3 documents (1,234 words) to /out/Manuscript.md. Choices were not saved because ${DATA} could not be read; fix or remove it.`,
    );
    expect(callsOf('write_workspace_data')).toHaveLength(0);
  });

  it('a read that fails is reported the same way', async () => {
    overrides.set('read_workspace_data', () => {
      throw 'Permission denied';
    });
    await openDialog();
    expect(message()).toBe(`Saved choices at ${DATA} could not be read (Permission denied); using defaults. Fix or remove that file to save choices.`);
  });

  it('notes a conflict with a change made elsewhere instead of overwriting it', async () => {
    await openDialog();
    compileFile = { content: '{"version":1}', revision: 'theirs' };
    await exportNow();
    expect(message()).toBe('Exported 3 documents (1,234 words) to /out/Manuscript.md. Compile choices changed elsewhere; reopen Compile to see them.');
    expect(compileFile.content).toBe('{"version":1}');
  });
});

describe('choices of earlier versions in browser storage', () => {
  const key = `mossquill_compilation:${FOLDER}`;

  it('are read when compile.json is absent and removed once saved', async () => {
    localStorage.setItem(key, JSON.stringify({ version: 1, title: 'Old', format: 'html', chapters: [{ name: 'two.md', selected: true }] }));
    await openDialog();
    expect($<HTMLInputElement>('compilation-name').value).toBe('Old');
    expect(chapterRows()).toEqual(['[x] two.md', '[ ] one.md', '[ ] three.md']);
    expect($('compilation-reset').hidden).toBe(false);
    await exportNow();
    expect(localStorage.getItem(key)).toBeNull();
    expect(JSON.parse(compileFile.content!).format).toBe('html');
  });

  it('that are invalid block the dialog until Reset', async () => {
    localStorage.setItem(key, '{"version":1,"title":"Old","format":"md","chapters":[{"name":"gone.md","selected":true}]}');
    await openDialog();
    expect(message()).toBe(CHOICES_INVALID);
    expect(overlay()!.querySelector('fieldset')!.disabled).toBe(true);
    expect($('compilation-reset').hidden).toBe(false);
    $('compilation-reset').click();
    await settle(40);
    expect(localStorage.getItem(key)).toBeNull();
    expect(message()).toBe('Saved choices reset. Your manifest and documents are unchanged.');
    expect(overlay()!.querySelector('fieldset')!.disabled).toBe(false);
    expect($('compilation-reset').hidden).toBe(true);
    expect(callsOf('delete_workspace_data')).toHaveLength(0);
  });

  it('are removed when a valid compile.json is found', async () => {
    localStorage.setItem(key, 'anything');
    compileFile = { content: JSON.stringify({ version: 1, title: 'New', format: 'md', chapters: [] }), revision: 'r1' };
    await openDialog();
    expect(localStorage.getItem(key)).toBeNull();
    expect($<HTMLInputElement>('compilation-name').value).toBe('New');
    expect(chapterRows()).toEqual(['[ ] one.md', '[ ] three.md', '[ ] two.md']);
  });
});

describe('resetting saved choices', () => {
  it('deletes compile.json with its revision and shows the defaults', async () => {
    compileFile = { content: JSON.stringify({ version: 1, title: 'Kept', format: 'docx', chapters: [] }), revision: 'r5' };
    await openDialog();
    expect($('compilation-docx').hidden).toBe(false);
    $('compilation-reset').click();
    await settle(40);
    expect(callsOf('delete_workspace_data').map((c) => c.args)).toEqual([{ dir: FOLDER, name: 'compile.json', expectedRevision: 'r5' }]);
    expect(message()).toBe('Saved choices reset. Your manifest and documents are unchanged.');
    expect($<HTMLInputElement>('compilation-name').value).toBe('Manuscript');
    expect($('compilation-docx').hidden).toBe(true);
    expect($('compilation-reset').hidden).toBe(true);
    // The next save creates the file anew.
    await exportNow();
    expect(callsOf('write_workspace_data').at(-1)!.args).toMatchObject({ expectedRevision: null });
  });

  it.each<[string, () => void, string]>([
    ['a change elsewhere', () => (compileFile.revision = 'theirs'), 'Compile choices changed elsewhere; reopen Compile to see them.'],
    ['a refused delete', () => overrides.set('delete_workspace_data', () => { throw 'Disk full'; }), 'Saved choices were not reset: Disk full'],
  ])('stops at %s', async (_, meddle, expected) => {
    compileFile = { content: JSON.stringify({ version: 1, title: 'Kept', format: 'md', chapters: [] }), revision: 'r5' };
    await openDialog();
    meddle();
    $('compilation-reset').click();
    await settle(40);
    expect(message()).toBe(expected);
    expect($<HTMLInputElement>('compilation-name').value).toBe('Kept');
    expect($<HTMLButtonElement>('compilation-reset').disabled).toBe(false);
  });
});


