import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { acquireMutationGate, releaseMutationGate } from '../../web/src/foundation/gate';
import { appState, setDocumentList, type Pane } from '../../web/src/state/app-state';
import {
  closeVersionHistory, diffWithLastSave, initVersionHistory, openVersionHistory, suggestRestoreName,
} from '../../web/src/history/version-history';
import { alertTexts, callsOf, disk, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';
import { wireVersionHistory } from '../../web/src/wiring';
import { comparedText, isComparing } from '../../web/src/editor/compare-bar';

wireVersionHistory();

// The first editor of a file builds the whole language stack; a loaded machine needs time for that.
vi.setConfig({ testTimeout: 30_000 });

const $ = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;

interface Version {
  id: string;
  timestamp: number;
  summary: string;
  kind: 'auto' | 'named';
  name: string | null;
  content: string;
}
let versions: Version[] = [];

function historyCommands(): void {
  versions = [];
  overrides.set('list_history', () => versions.map(({ content: _c, ...v }) => v));
  overrides.set('read_version', ({ commitId }) => {
    const v = versions.find((x) => x.id === commitId);
    if (!v) throw 'The version was not found';
    return v.content;
  });
  overrides.set('create_history_checkpoint', ({ name, label }) => {
    const v: Version = { id: `c${versions.length + 1}`, timestamp: 1_700_000_000, summary: label, kind: 'named', name: label, content: disk.get(name)!.content };
    versions.unshift(v);
    return v;
  });
  overrides.set('restore_version_as_copy', ({ commitId, newName }) => {
    const v = versions.find((x) => x.id === commitId)!;
    return { revision: writeOnDisk(newName, v.content), historyWarning: null };
  });
  overrides.set('load_file', ({ name }) => disk.get(name)!.content);
}

function type(view: EditorView, text: string): void {
  view.dispatch({ changes: { from: view.state.doc.length, insert: text }, userEvent: 'input.type' });
}

async function openChapter(content = 'Once upon a time.'): Promise<Pane> {
  writeOnDisk('chapter.md', content);
  setDocumentList(['chapter.md']);
  const pane = createPane()!;
  expect(await openDocumentInPane('chapter.md', pane)).toBe(true);
  return pane;
}

const rows = () => Array.from(document.querySelectorAll('#history-list article.history-entry'))
  .map((a) => [a.querySelector('strong')!.textContent, a.querySelector('span')!.textContent]);
const isOpen = () => $('history-overlay').classList.contains('active');

beforeEach(() => {
  freshShell();
  historyCommands();
  initVersionHistory();
});

describe('opening and listing', () => {
  it('refuses without a document and stays closed', () => {
    openVersionHistory();
    expect(isOpen()).toBe(false);
    expect(statusText()).toBe('Open a file to see its version history.');
  });

  it('lists versions newest first; an unnamed checkpoint shows its date; names are text, not markup', async () => {
    versions = [
      { id: 'b', timestamp: 1_700_000_100, summary: '', kind: 'named', name: '', content: 'x' },
      { id: 'a', timestamp: 1_700_000_000, summary: '', kind: 'auto', name: '<img src=x onerror=alert(1)>', content: 'y' },
    ];
    await openChapter();
    openVersionHistory();
    expect(isOpen()).toBe(true);
    expect($('history-subtitle').textContent).toBe('chapter.md');
    expect($('history-list').textContent).toBe('Loading…');
    await settle();
    expect(rows()).toEqual([
      [new Date(1_700_000_100 * 1000).toLocaleString(), 'Named checkpoint'],
      ['<img src=x onerror=alert(1)>', 'Automatic save'],
    ]);
    expect(document.querySelector('#history-list img')).toBeNull();
    const first = document.querySelector<HTMLButtonElement>('#history-list button')!;
    expect([first.textContent, first.dataset.historyAction, first.dataset.id]).toEqual(['Compare', 'preview', 'b']);
    expect(document.activeElement).toBe(first);
  });

  it.each([
    ['an empty list', () => [], 'palette-item empty', 'No saved versions yet.'],
    ['a failure', () => { throw 'History is unavailable'; }, 'palette-item error', 'Error: History is unavailable'],
  ])('shows %s as its placeholder', async (_what, handler, className, text) => {
    overrides.set('list_history', handler);
    await openChapter();
    openVersionHistory();
    await settle();
    const placeholder = $('history-list').firstElementChild!;
    expect([placeholder.className, placeholder.textContent]).toEqual([className, text]);
  });

  it('drops a list that arrives after the panel closed', async () => {
    let answer!: (v: unknown) => void;
    overrides.set('list_history', () => new Promise((r) => { answer = r; }));
    await openChapter();
    openVersionHistory();
    await settle();
    closeVersionHistory();
    answer([{ id: 'a', timestamp: 1, summary: '', kind: 'auto', name: null }]);
    await settle();
    expect($('history-list').textContent).toBe('Loading…');
  });
});

describe('checkpoints', () => {
  it('refuses a name of only spaces without a native call', async () => {
    await openChapter();
    openVersionHistory();
    $<HTMLInputElement>('history-checkpoint-name').value = '   ';
    $('history-checkpoint-create').click();
    await settle();
    expect($('history-error').textContent).toBe('Enter a checkpoint name.');
    expect($('history-error').hidden).toBe(false);
    expect(callsOf('create_history_checkpoint')).toHaveLength(0);
  });

  it('saves unsaved text first, then lists the checkpoint on top with a curly-quoted status', async () => {
    const pane = await openChapter();
    type(pane.view!, ' The end.');
    openVersionHistory();
    await settle();
    const input = $<HTMLInputElement>('history-checkpoint-name');
    input.value = '  Before review ';
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    await settle(30);
    expect(disk.get('chapter.md')!.content).toBe('Once upon a time. The end.');
    const order = [...callsOf('save_file_with_revision'), ...callsOf('create_history_checkpoint')].map((c) => c.command);
    expect(order).toEqual(['save_file_with_revision', 'create_history_checkpoint']);
    expect(callsOf('create_history_checkpoint')[0].args).toMatchObject({ dir: appState.workspaceDir, name: 'chapter.md', label: 'Before review' });
    expect(versions[0].content).toBe('Once upon a time. The end.');
    expect(rows()[0]).toEqual(['Before review', 'Named checkpoint']);
    expect(input.value).toBe('');
    expect(statusText()).toBe('Created checkpoint \u201cBefore review\u201d.');
  });

  it('shows the gate refusal during an update, and the stale message after an edit', async () => {
    const pane = await openChapter();
    openVersionHistory();
    await settle();
    $<HTMLInputElement>('history-checkpoint-name').value = 'Draft';
    acquireMutationGate();
    $('history-checkpoint-create').click();
    await settle(30);
    expect($('history-error').textContent).toBe('mossquill is installing an update; changes are paused');
    releaseMutationGate();
    type(pane.view!, '!');
    $('history-checkpoint-create').click();
    await settle();
    expect($('history-error').textContent).toBe('The document or workspace changed. Close History and reopen it for the current document.');
    expect(callsOf('create_history_checkpoint')).toHaveLength(0);
  });
});

describe('compare and restore', () => {
  it('Compare shows the version as a comparison and closes the panel', async () => {
    versions = [{ id: 'a', timestamp: 1, summary: '', kind: 'auto', name: null, content: 'Old text.' }];
    const pane = await openChapter();
    openVersionHistory();
    await settle();
    document.querySelector<HTMLButtonElement>('[data-history-action="preview"]')!.click();
    await settle();
    expect(isComparing(pane)).toBe(true);
    expect(comparedText(pane)).toBe('Old text.');
    expect(isOpen()).toBe(false);
    expect(pane.el.querySelector('.cm-changedLine, .cm-deletedChunk, .cm-insertedLine')).not.toBeNull();
    expect(statusText()).toBe('Comparing the selected version with the current document.');
  });

  it.each([
    ['"Done comparing"', (view: EditorView) => view.dom.querySelector<HTMLButtonElement>('.cm-compare-done')!.click()],
    ['Escape in the text', (view: EditorView) => view.contentDOM.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))],
  ])('%s ends the comparison with the text, caret and count as they were', async (_, leave) => {
    versions = [{ id: 'a', timestamp: 1, summary: '', kind: 'auto', name: null, content: 'Old text.\nA line since cut.' }];
    const pane = await openChapter('Once upon a time.');
    openVersionHistory();
    await settle();
    document.querySelector<HTMLButtonElement>('[data-history-action="preview"]')!.click();
    await settle();
    const view = pane.view!;
    expect(view.dom.querySelector('.cm-compare-bar')?.textContent).toBe('Comparing with another version of this document.Done comparing');
    view.dispatch({ selection: { anchor: 5 } });
    leave(view);
    await settle();
    expect(isComparing(pane)).toBe(false);
    expect(comparedText(pane)).toBeNull();
    expect(pane.view).not.toBe(view);
    expect(pane.view!.dom.querySelector('.cm-compare-bar, .cm-changedLine, .cm-deletedChunk')).toBeNull();
    expect(pane.view!.state.doc.toString()).toBe('Once upon a time.');
    expect(pane.view!.state.selection.main.head).toBe(5);
    expect(pane.wordCount).toBe(4);
    expect(statusText()).toBe('Diff Mode: OFF');
  });

  it.each([
    ['chapter.md', [], 'chapter-restored.md'],
    ['chapter.md', ['Chapter-Restored.md'], 'chapter-restored-2.md'],
    ['notes/Part.MD', ['notes/Part-restored.md', 'notes/part-restored-2.md'], 'notes/Part-restored-3.md'],
  ])('suggests a free restore name for %s', (name, taken, expected) => {
    expect(suggestRestoreName(name, taken)).toBe(expected);
  });

  it('restores a copy under the suggested name, refusing a taken name without a native call', async () => {
    versions = [{ id: 'a', timestamp: 1, summary: '', kind: 'auto', name: null, content: 'Old text.' }];
    await openChapter();
    writeOnDisk('chapter-restored.md', 'x');
    setDocumentList(['chapter.md', 'chapter-restored.md']);
    openVersionHistory();
    await settle();
    document.querySelector<HTMLButtonElement>('[data-history-action="restore-copy"]')!.click();
    const input = $<HTMLInputElement>('history-restore-name');
    expect(input.value).toBe('chapter-restored-2.md');
    expect(document.activeElement).toBe(input);
    expect($('history-restore-form').nextElementSibling).toBe($('history-list'));

    input.value = 'Chapter.MD';
    $('history-restore-submit').click();
    await settle();
    expect($('history-restore-error').textContent).toBe('A file with that name already exists. Choose a new name.');
    expect(callsOf('restore_version_as_copy')).toHaveLength(0);

    input.value = 'chapter-restored-2';
    $('history-restore-submit').click();
    await settle(20);
    expect(callsOf('restore_version_as_copy')[0].args).toMatchObject({ name: 'chapter.md', commitId: 'a', newName: 'chapter-restored-2.md' });
    expect(disk.get('chapter-restored-2.md')!.content).toBe('Old text.');
    expect(appState.documentList).toContain('chapter-restored-2.md');
    expect(isOpen()).toBe(false);
    expect(statusText()).toBe('Restored as chapter-restored-2.md.');
  });

  it('a restore with a history warning alerts; Escape in the form closes only the form', async () => {
    versions = [{ id: 'a', timestamp: 1, summary: '', kind: 'auto', name: null, content: 'Old.' }];
    overrides.set('restore_version_as_copy', () => ({ revision: 'r', historyWarning: 'disk full' }));
    await openChapter();
    openVersionHistory();
    await settle();
    document.querySelector<HTMLButtonElement>('[data-history-action="restore-copy"]')!.click();
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    $('history-restore-name').dispatchEvent(escape);
    expect(escape.defaultPrevented).toBe(true);
    expect(document.getElementById('history-restore-form')).toBeNull();
    expect(isOpen()).toBe(true);
    document.querySelector<HTMLButtonElement>('[data-history-action="restore-copy"]')!.click();
    $('history-restore-submit').click();
    await settle(20);
    expect(alertTexts()).toContain('Restored chapter-restored.md, but version history is unavailable: disk full');
  });
});

describe('Diff: Compare to Last Save', () => {
  it('turns the comparison on and off; the second run loads nothing', async () => {
    const pane = await openChapter('Saved.');
    type(pane.view!, ' Draft.');
    await diffWithLastSave();
    expect(isComparing(pane)).toBe(true);
    expect(comparedText(pane)).toBe('Saved.');
    expect(pane.view!.state.doc.toString()).toBe('Saved. Draft.');
    expect(statusText()).toBe('Diff Mode: ON');
    await diffWithLastSave();
    expect(isComparing(pane)).toBe(false);
    expect(statusText()).toBe('Diff Mode: OFF');
    expect(callsOf('load_file')).toHaveLength(1);
  });

  it('an edit while the last save loads drops the answer', async () => {
    let answer!: (v: unknown) => void;
    overrides.set('load_file', () => new Promise((r) => { answer = r; }));
    const pane = await openChapter('Saved.');
    const view = pane.view!;
    const run = diffWithLastSave();
    await settle();
    type(view, 'x');
    answer('Saved.');
    await run;
    expect(isComparing(pane)).toBe(false);
    expect(pane.view).toBe(view);
  });

  it('a failed load alerts and leaves the draft', async () => {
    overrides.set('load_file', () => { throw 'gone'; });
    const pane = await openChapter('Saved.');
    await diffWithLastSave();
    expect(isComparing(pane)).toBe(false);
    expect(alertTexts()).toContain('Could not load the last save. The comparison was not opened; your draft is unchanged.');
  });
});
