import { beforeEach, describe, expect, it } from 'vitest';
import { appState, type Pane } from '../../web/src/state/app-state';
import { closePane, createPane, mirrorActivePane, swapPanes, setActivePane } from '../../web/src/panes/panes';
import { createDocumentInPane, openDocumentInPane, renameDocument } from '../../web/src/panes/documents';
import { renderPane } from '../../web/src/editor/render-pane';
import { setAlert } from '../../web/src/foundation/status';
import { checkDocumentName } from '../../web/src/panes/names';
import { droppedDocumentName, uniqueDocumentName, importDroppedText, LARGEST_DROP } from '../../web/src/panes/drop-import';
import { toggleReadMode } from '../../web/src/editor/modes';
import { alertTexts, disk, freshShell, settle, statusText, vi, writeOnDisk, callsOf } from './panes-fixture';
import { initFileDialog, openNewDocumentDialog } from '../../web/src/panes/file-dialog';
import { activatePaletteItem } from '../../web/src/palette/palette';
import { compareWith, comparedText, isComparing } from '../../web/src/editor/compare-bar';

beforeEach(() => freshShell());

describe('pane invariants', () => {
  it('a document opened in a second pane becomes a read-only preview with the message', async () => {
    writeOnDisk('a.md', '# Title\n\nText');
    const first = createPane()!;
    await openDocumentInPane('a.md', first);
    const second = createPane()!;
    expect(await openDocumentInPane('a.md', second)).toBe(true);
    expect(first.preview).toBe(false);
    expect(first.view).not.toBeNull();
    expect(second.preview).toBe(true);
    expect(second.view).toBeNull();
    expect(second.el.querySelector('.markdown-preview h1')?.textContent).toBe('Title');
    expect(statusText()).toBe('This file is already editable in another pane; opened a read-only preview.');
    // Leaving Read mode on that preview keeps it read-only.
    setActivePane(second.id);
    toggleReadMode();
    expect(second.preview).toBe(true);
  });

  it('refuses a fifth pane and never closes the last one', async () => {
    const panes = [createPane(), createPane(), createPane(), createPane()];
    expect(panes.every(Boolean)).toBe(true);
    expect(createPane()).toBeUndefined();
    expect(document.getElementById('editor-container')!.classList.contains('grid-4')).toBe(true);
    writeOnDisk('a.md', 'x');
    setActivePane(panes[0]!.id);
    await openDocumentInPane('a.md', panes[0]!);
    expect(mirrorActivePane()).toBeUndefined();
    expect(statusText()).toBe('All four panes are open. Close a pane before creating a reference.');
    for (const p of panes.slice(1)) await closePane(p!.id);
    expect(appState.panes).toHaveLength(1);
    await closePane(panes[0]!.id);
    expect(appState.panes).toHaveLength(1);
  });

  it('closing the active pane makes the first pane active; swapping reorders the grid', async () => {
    const a = createPane()!;
    const b = createPane()!;
    const c = createPane()!;
    swapPanes(a.id, c.id);
    expect(appState.panes.map((p) => p.id)).toEqual([c.id, b.id, a.id]);
    const container = document.getElementById('editor-container')!;
    expect(Array.from(container.children).filter((e) => e.classList.contains('editor-pane'))).toEqual([c.el, b.el, a.el]);
    setActivePane(b.id);
    await closePane(b.id);
    expect(appState.activePaneId).toBe(c.id);
  });

  it('a mirror copies the document and follows the editor', async () => {
    writeOnDisk('a.md', 'Original');
    const pane = createPane()!;
    await openDocumentInPane('a.md', pane);
    const mirror = mirrorActivePane()!;
    expect(mirror.preview).toBe(true);
    expect(mirror.file).toBe('a.md');
    expect(mirror.revision).toBe(pane.revision);
    expect(statusText()).toBe('Opened a read-only reference. Edit the original document in its writing pane.');
    pane.view!.dispatch({ changes: { from: 0, insert: 'New ' } });
    expect(mirror.content).toBe('New Original');
  });

  it('renames a document and keeps its panes; an exact duplicate is refused', async () => {
    writeOnDisk('a.md', 'x');
    writeOnDisk('b.md', 'y');
    const pane = createPane()!;
    await openDocumentInPane('a.md', pane);
    const { setDocumentList } = await import('../../web/src/state/app-state');
    setDocumentList(['a.md', 'b.md']);
    expect(await renameDocument('a.md', 'b')).toBe(false);
    expect(statusText()).toBe('File already exists!');
    expect(await renameDocument('a.md', 'Notes.MD')).toBe(true);
    expect(disk.has('Notes.MD.md')).toBe(true);
    expect(pane.file).toBe('Notes.MD.md');
    expect(pane.view).not.toBeNull();
    expect(appState.documentList).toEqual(['b.md', 'Notes.MD.md']);
  });

  // Each way of opening a document alongside makes the split first.
  const splitCases: { name: string; attempt: () => Promise<unknown>; says: () => string }[] = [
    {
      name: 'the New Document dialog',
      attempt: async () => {
        openNewDocumentDialog(true);
        (document.getElementById('file-dialog-name') as HTMLInputElement).value = 'taken';
        document.getElementById('file-dialog-submit')!.click();
        await vi.waitFor(() => expect(document.getElementById('file-dialog-error')!.hidden).toBe(false));
      },
      says: () => document.getElementById('file-dialog-error')!.textContent!,
    },
    {
      name: "the palette's new document",
      attempt: () => activatePaletteItem({ type: 'create', name: 'taken.md' }, true),
      says: statusText,
    },
    {
      name: "the palette's document list",
      attempt: () => activatePaletteItem({ type: 'file', name: 'gone.md' }, true),
      says: statusText,
    },
    {
      name: "the palette's search results",
      attempt: () => activatePaletteItem({
        type: 'search_match', name: 'gone.md', query: 'x',
        match: { file: 'gone.md', line: 1, snippet: 'x', from: 0, to: 1 },
      }, true),
      says: statusText,
    },
  ];
  for (const c of splitCases) {
    it(`a document alongside from ${c.name} that fails leaves no empty split behind`, async () => {
      writeOnDisk('a.md', 'x');
      const pane = createPane()!;
      await openDocumentInPane('a.md', pane);
      // Another program made one and removed the other since the list was read.
      writeOnDisk('taken.md', 'theirs');
      initFileDialog();
      for (let attempt = 0; attempt < 2; attempt++) {
        await c.attempt();
        await settle();
        expect(c.says()).toMatch(/taken\.md already exists or changed on disk|Failed to open gone\.md/);
        expect(appState.panes).toEqual([pane]);
        expect(document.querySelectorAll('.editor-pane')).toHaveLength(1);
        expect(appState.activePaneId).toBe(pane.id);
      }
      expect(disk.get('taken.md')!.content).toBe('theirs');
    });
  }
});

describe('compare mode', () => {
  it.each([
    ['opened', (pane: Pane) => openDocumentInPane('b.md', pane)],
    ['created', (pane: Pane) => createDocumentInPane(pane, 'c.md')],
  ])('ends when another document is %s in the pane', async (_label, next) => {
    writeOnDisk('a.md', 'Current text');
    writeOnDisk('b.md', 'Other chapter');
    const pane = createPane()!;
    await openDocumentInPane('a.md', pane);
    compareWith(pane, 'An old version');
    renderPane(pane, true);
    setAlert('save-conflict:' + pane.id, 'Comparing your edits with the disk version.', () => true);
    expect(pane.el.querySelector('.cm-deletedChunk')).not.toBeNull();
    await next(pane);
    expect(isComparing(pane)).toBe(false);
    expect(comparedText(pane)).toBeNull();
    expect(pane.el.querySelector('.cm-deletedChunk, .cm-changedLine')).toBeNull();
    expect(alertTexts()).toEqual([]);
  });
});

describe('document names', () => {
  it.each([
    ['', { error: 'Enter a document name.' }],
    ['  Chapter One ', { name: 'Chapter One.md' }],
    ['Notes.MD', { name: 'Notes.MD' }],
    ['drafts\\two', { name: 'drafts/two.md' }],
    ['..\\x.md', { error: 'Use a name inside the current workspace.' }],
    ['/x.md', { error: 'Use a name inside the current workspace.' }],
    ['C:/x.md', { error: 'Use a name inside the current workspace.' }],
    ['a//b.md', { error: 'Use a name inside the current workspace.' }],
  ])('%j', (input, expected) => {
    expect(checkDocumentName(input)).toEqual(expected);
  });

  it('names a dropped file after it and avoids existing names', () => {
    expect(droppedDocumentName(new File(['x'], 'notes.txt'))).toBe('notes.md');
    expect(droppedDocumentName(new File(['x'], '.markdown'))).toBe('untitled.md');
    expect(uniqueDocumentName('notes.md', ['notes.md'], () => 1700000001234)).toBe('notes_1234.md');
  });

  it('imports a dropped file of exactly 2 MiB and refuses one byte more', async () => {
    const pane = createPane()!;
    await importDroppedText(pane, new File(['a'.repeat(LARGEST_DROP + 1)], 'big.md'));
    expect(alertTexts()).toContain('Drop a Markdown or text file up to 2 MiB');
    expect(callsOf('save_file_with_revision')).toHaveLength(0);
    await importDroppedText(pane, new File(['a'.repeat(LARGEST_DROP)], 'big.md'));
    expect(disk.get('big.md')!.content).toHaveLength(LARGEST_DROP);
    expect(pane.file).toBe('big.md');
  });
});
