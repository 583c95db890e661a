import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { activePane, appState, setDocumentList, setWorkspace, type Pane } from '../../web/src/state/app-state';
import {
  closeRecentlyDeleted, formatDeletionTime, moveActiveToRecentlyDeleted, openRecentlyDeleted,
} from '../../web/src/deleted/recently-deleted';
import { callsOf, disk, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

// The first editor of a file builds the whole language stack; a loaded machine needs time for that.
vi.setConfig({ testTimeout: 30_000 });

const $ = (id: string) => document.getElementById(id)!;

interface Trashed { id: string; originalName: string; deletedAt: number; content: string }
let trash: Trashed[] = [];
let answers: Array<number | null | (() => Promise<number | null>)> = [];

function trashCommands(): void {
  trash = [];
  answers = [];
  overrides.set('plugin:dialog|message', () => {
    const next = answers.shift();
    return typeof next === 'function' ? next() : next ?? null;
  });
  overrides.set('list_deleted_files', () => trash.map(({ content: _c, ...t }) => t));
  overrides.set('delete_file', ({ name }) => {
    const file = disk.get(name);
    if (!file) throw 'The document was not found';
    disk.delete(name);
    trash.unshift({ id: `t${trash.length + 1}`, originalName: name, deletedAt: 1_700_000_000, content: file.content });
    return null;
  });
  overrides.set('restore_deleted_file', ({ id }) => {
    const item = trash.find((t) => t.id === id)!;
    if (disk.has(item.originalName)) throw `Cannot restore ${item.originalName} because a file with that name already exists`;
    writeOnDisk(item.originalName, item.content);
    trash = trash.filter((t) => t !== item);
    return null;
  });
}

async function open(name: string, content: string, pane: Pane = createPane()!): Promise<Pane> {
  if (!disk.has(name)) writeOnDisk(name, content);
  setDocumentList([...disk.keys()].sort());
  expect(await openDocumentInPane(name, pane)).toBe(true);
  return pane;
}

const isOpen = () => $('recently-deleted-overlay').classList.contains('active');

beforeEach(() => {
  freshShell();
  trashCommands();
});

describe('the Recently Deleted dialog', () => {
  it('needs a folder', () => {
    setWorkspace('');
    openRecentlyDeleted();
    expect(isOpen()).toBe(false);
    expect(statusText()).toBe('Select a workspace to view Recently Deleted.');
  });

  it('lists items with their dates as text and restores one, reloading file list and dialog', async () => {
    trash = [{ id: 't1', originalName: '<b>x</b>.md', deletedAt: 1_700_000_000, content: 'Back again.' }];
    openRecentlyDeleted();
    expect(isOpen()).toBe(true);
    expect($('recently-deleted-list').textContent).toBe('Loading…');
    await settle();
    const item = document.querySelector('#recently-deleted-list article.history-entry')!;
    expect(item.querySelector('strong')!.textContent).toBe('<b>x</b>.md');
    expect(item.querySelector('b')).toBeNull();
    expect(item.querySelector('span')!.textContent).toBe('Moved ' + formatDeletionTime(1_700_000_000));
    expect(formatDeletionTime(1_700_000_000)).toBe(new Date(1_700_000_000_000).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' }));
    const restore = item.querySelector<HTMLButtonElement>('button')!;
    expect(restore.getAttribute('data-restore-deleted')).toBe('t1');
    expect(document.activeElement).toBe(restore);
    restore.click();
    await settle(30);
    expect(disk.get('<b>x</b>.md')!.content).toBe('Back again.');
    expect(appState.documentList).toContain('<b>x</b>.md');
    expect(statusText()).toBe('Document restored to its original location.');
    expect($('recently-deleted-list').textContent).toBe('Recently Deleted is empty.');
  });

  it('a refused restore shows the reason under the refreshed list', async () => {
    writeOnDisk('a.md', 'New a.');
    trash = [{ id: 't1', originalName: 'a.md', deletedAt: 1, content: 'Old a.' }];
    openRecentlyDeleted();
    await settle();
    document.querySelector<HTMLButtonElement>('[data-restore-deleted="t1"]')!.click();
    await settle(30);
    expect($('recently-deleted-error').textContent).toBe('Cannot restore a.md because a file with that name already exists');
    expect($('recently-deleted-error').hidden).toBe(false);
    expect(document.querySelectorAll('#recently-deleted-list article')).toHaveLength(1);
    expect(callsOf('get_files').length).toBeGreaterThan(0);
  });

  it('a failed load shows the error placeholder; a reply after closing is dropped', async () => {
    overrides.set('list_deleted_files', () => { throw 'The trash is unreadable'; });
    openRecentlyDeleted();
    await settle();
    expect($('recently-deleted-list').firstElementChild!.className).toBe('palette-item error');
    expect($('recently-deleted-list').textContent).toBe('Could not load Recently Deleted.');
    expect($('recently-deleted-error').textContent).toBe('The trash is unreadable');
    closeRecentlyDeleted();

    let answer!: (v: unknown) => void;
    overrides.set('list_deleted_files', () => new Promise((r) => { answer = r; }));
    openRecentlyDeleted();
    await settle();
    closeRecentlyDeleted();
    answer([{ id: 't', originalName: 'late.md', deletedAt: 1 }]);
    await settle();
    expect($('recently-deleted-list').textContent).toBe('Loading…');
  });
});

function type(view: EditorView, text: string): void {
  view.dispatch({ changes: { from: view.state.doc.length, insert: text }, userEvent: 'input.type' });
}

describe('moving the active document to Recently Deleted', () => {
  it('asks with the warning box; a confirmed move removes the document and every pane of it', async () => {
    const pane = await open('a.md', 'Alpha.');
    await open('b.md', 'Beta.', createPane()!);
    const preview = createPane()!;
    await open('a.md', 'Alpha.', preview);
    const { setActivePane } = await import('../../web/src/panes/panes');
    setActivePane(pane.id);
    answers = [0];
    await moveActiveToRecentlyDeleted();
    expect(callsOf('plugin:dialog|message')[0].args).toEqual({
      message: 'Move a.md to Recently Deleted? You can restore it later.',
      title: 'Move document to Recently Deleted',
      kind: 'warning',
      buttons: ['Move to Recently Deleted', 'Cancel'],
    });
    expect(disk.has('a.md')).toBe(false);
    expect(trash[0].originalName).toBe('a.md');
    expect(appState.documentList).toEqual(['b.md']);
    expect(appState.panes.map((p) => p.file)).toEqual(['b.md']);
    expect(activePane()!.file).toBe('b.md');
    expect(statusText()).toBe('Moved a.md to Recently Deleted.');
  });

  it('the unsaved text goes with the document; the last pane is replaced by an empty one', async () => {
    const pane = await open('a.md', 'Alpha.');
    type(pane.view!, ' More.');
    answers = [0];
    await moveActiveToRecentlyDeleted();
    expect(trash[0].content).toBe('Alpha. More.');
    expect(appState.panes).toHaveLength(1);
    expect(appState.panes[0].file).toBeNull();
  });

  it.each([
    ['Cancel', 1, ''],
    ['a dismissed box', null, ''],
    ['a failing box', () => Promise.reject('no display'), 'Could not confirm deletion: no display'],
  ])('%s deletes nothing', async (_what, answer, message) => {
    const pane = await open('a.md', 'Alpha.');
    answers = [answer as number | null];
    await moveActiveToRecentlyDeleted();
    expect(disk.has('a.md')).toBe(true);
    expect(callsOf('delete_file')).toHaveLength(0);
    expect(pane.view).not.toBeNull();
    if (message) expect(statusText()).toBe(message);
  });

  it('an edit while the box is open cancels; two quick requests delete once', async () => {
    const pane = await open('a.md', 'Alpha.');
    let confirm!: (v: number) => void;
    answers = [() => new Promise((r) => { confirm = r; })];
    const first = moveActiveToRecentlyDeleted();
    await settle();
    await moveActiveToRecentlyDeleted();
    expect(callsOf('plugin:dialog|message')).toHaveLength(1);
    type(pane.view!, '!');
    confirm(0);
    await first;
    expect(statusText()).toBe('The document changed while confirmation was open. Nothing was deleted.');
    expect(disk.has('a.md')).toBe(true);
  });

  it.each([
    ['still listed: the panes come back', true, 'Could not move file: The disk is read-only', 1],
    ['gone: only history failed', false, 'Moved a.md to Recently Deleted, but version history failed: The disk is read-only', 0],
  ])('a failed delete, the document %s', async (_what, stays, message, aPanes) => {
    await open('a.md', 'Alpha.');
    answers = [0];
    overrides.set('delete_file', ({ name }) => {
      if (!stays) disk.delete(name);
      throw 'The disk is read-only';
    });
    await moveActiveToRecentlyDeleted();
    expect(statusText()).toBe(message);
    expect(appState.panes.filter((p) => p.file === 'a.md')).toHaveLength(aPanes);
    if (stays) expect(appState.panes[0].view).not.toBeNull();
  });

  it('without a document says so', async () => {
    createPane();
    await moveActiveToRecentlyDeleted();
    expect(statusText()).toBe('Open a file before moving it to Recently Deleted.');
  });
});
