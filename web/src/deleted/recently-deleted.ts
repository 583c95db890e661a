/*
 * web/src/deleted: Recently Deleted.
 *
 * Recently Deleted: moving the active document there after a confirmation, and the
 * dialog that lists deleted documents and restores them. The page's file list and panes
 * follow every move and restore.
 *
 * Exported API
 *   openRecentlyDeleted()           shows the dialog and loads the list
 *   closeRecentlyDeleted()
 *   restoreDeletedItem(id)          restores one item, then reloads the list
 *   moveActiveToRecentlyDeleted()   confirms, closes the document's panes, deletes
 *   formatDeletionTime(seconds)
 */
import type { Text } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { activePane, appState, setDocumentList, type Pane } from '../state/app-state';
import { call, messageDialog } from '../native/api';
import type { DeletedFile } from '../native/commands';
import { runMutation } from '../foundation/gate';
import { closeOverlay, isOverlayOpen, openOverlay } from '../foundation/overlays';
import { showStatus } from '../foundation/status';
import { refreshDocumentList } from '../panes/documents';
import { closePanesOfDocument, disposePanes, reopenPanes } from '../panes/panes';
import { flushPane, isSaveConflictPending } from '../panes/saving';
import { paneContentIs } from '../panes/pane-record';
import { reasonOf } from '../native/failure';
import { el, historyEntry } from '../foundation/element';

let loadToken = 0;
let deletionRunning = false;

const byId = (id: string) => document.getElementById(id);

function overlay(): HTMLElement | null {
  return byId('recently-deleted-overlay');
}

function isOpen(): boolean {
  return isOverlayOpen(overlay());
}

function showError(text: string): void {
  const line = byId('recently-deleted-error');
  if (!line) return;
  line.textContent = text;
  line.hidden = text === '';
}

export function formatDeletionTime(seconds: number): string {
  return new Date(seconds * 1000).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

function placeholder(text: string, kind: 'empty' | 'error'): HTMLElement {
  return el('div', { class: `palette-item ${kind}`, attrs: { role: kind === 'error' && 'alert' }, text });
}

function itemRow(item: DeletedFile): HTMLElement {
  const restore = el('button', {
    attrs: { type: 'button', 'data-restore-deleted': item.id },
    text: 'Restore',
    on: { click: () => void restoreDeletedItem(item.id) },
  });
  return historyEntry(item.originalName, 'Moved ' + formatDeletionTime(item.deletedAt), restore);
}

async function loadList(dir: string, generation: number, token: number): Promise<void> {
  const list = byId('recently-deleted-list');
  if (!list) return;
  list.replaceChildren(placeholder('Loading…', 'empty'));
  const wanted = () => token === loadToken && appState.workspaceDir === dir
    && appState.workspaceGeneration === generation && isOpen();
  try {
    const items = await call('list_deleted_files', { dir });
    if (!wanted()) return;
    if (items.length === 0) {
      list.replaceChildren(placeholder('Recently Deleted is empty.', 'empty'));
      return;
    }
    list.replaceChildren(...items.map(itemRow));
    list.querySelector<HTMLButtonElement>('button')?.focus();
  } catch (failure) {
    if (token !== loadToken) return;
    list.replaceChildren(placeholder('Could not load Recently Deleted.', 'error'));
    showError(reasonOf(failure));
  }
}

function reload(): Promise<void> {
  loadToken += 1;
  return loadList(appState.workspaceDir, appState.workspaceGeneration, loadToken);
}

export function openRecentlyDeleted(): void {
  const box = overlay();
  if (appState.workspaceDir === '' || !box) {
    showStatus('Select a workspace to view Recently Deleted.');
    return;
  }
  showError('');
  // The list takes the focus once it has loaded.
  openOverlay(box, false);
  void reload();
}

export function closeRecentlyDeleted(): void {
  loadToken += 1;
  const box = overlay();
  if (!box || !isOverlayOpen(box)) return;
  closeOverlay(box);
}

export async function restoreDeletedItem(id: string): Promise<void> {
  const dir = appState.workspaceDir;
  if (!id || !dir) return;
  const generation = appState.workspaceGeneration;
  const unchanged = () => appState.workspaceDir === dir && appState.workspaceGeneration === generation;
  showError('');
  try {
    await runMutation(() => call('restore_deleted_file', { dir, id }));
    if (!unchanged()) return;
    await refreshDocumentList();
    showStatus('Document restored to its original location.');
    if (unchanged()) await reload();
  } catch (failure) {
    if (!unchanged()) return;
    // The reason goes under a list that shows what is really there now.
    await refreshDocumentList();
    if (!unchanged()) return;
    await reload();
    showError(reasonOf(failure));
  }
}

interface DeletionSnapshot {
  name: string;
  dir: string;
  generation: number;
  pane: Pane;
  panes: Pane[];
  view: EditorView | null;
  doc: Text | null;
  content: string;
}

function sameDocument(s: DeletionSnapshot, closingExpected: boolean): boolean {
  const pane = s.pane;
  if (appState.workspaceDir !== s.dir || appState.workspaceGeneration !== s.generation) return false;
  if (activePane() !== pane || pane.disposed || pane.file !== s.name || !paneContentIs(pane, s.content)) return false;
  if (appState.panes.length !== s.panes.length || appState.panes.some((p, i) => p !== s.panes[i])) return false;
  if (closingExpected) return pane.closing && pane.view === null;
  return !pane.closing && pane.view === s.view && (pane.view?.state.doc ?? null) === s.doc;
}

export async function moveActiveToRecentlyDeleted(): Promise<void> {
  if (deletionRunning) return;
  const pane = activePane();
  if (!pane || pane.file === null || appState.workspaceDir === '') {
    showStatus('Open a file before moving it to Recently Deleted.');
    return;
  }
  if (pane.closing || pane.disposed) return;
  const snapshot: DeletionSnapshot = {
    name: pane.file,
    dir: appState.workspaceDir,
    generation: appState.workspaceGeneration,
    pane,
    panes: [...appState.panes],
    view: pane.view,
    doc: pane.view?.state.doc ?? null,
    content: pane.content,
  };
  const { name, dir } = snapshot;
  const folderUnchanged = () => appState.workspaceDir === dir && appState.workspaceGeneration === snapshot.generation;
  deletionRunning = true;
  let closed: Pane[] | null = null;
  try {
    let choice: number | null;
    try {
      choice = await messageDialog(`Move ${name} to Recently Deleted? You can restore it later.`, {
        title: 'Move document to Recently Deleted',
        kind: 'warning',
        buttons: ['Move to Recently Deleted', 'Cancel'],
      });
    } catch (failure) {
      if (folderUnchanged()) showStatus('Could not confirm deletion: ' + reasonOf(failure));
      return;
    }
    if (choice !== 0) return;
    if (!sameDocument(snapshot, false)) {
      showStatus('The document changed while confirmation was open. Nothing was deleted.');
      return;
    }
    // Unsaved text of the last second goes into Recently Deleted with the document.
    const showing = appState.panes.filter((p) => !p.disposed && p.file === name && p.dirty);
    try {
      await Promise.all(showing.map((p) => flushPane(p)));
    } catch (failure) {
      if (folderUnchanged() && !isSaveConflictPending(failure)) showStatus('Could not move file: ' + reasonOf(failure));
      return;
    }
    if (!sameDocument(snapshot, false)) {
      showStatus('The document changed while confirmation was open. Nothing was deleted.');
      return;
    }
    closed = await closePanesOfDocument(name);
    if (!sameDocument(snapshot, true)) {
      if (folderUnchanged()) reopenPanes(closed);
      showStatus('The document changed before deletion. Nothing was deleted.');
      return;
    }
    await runMutation(() => call('delete_file', { dir, name }));
    if (!folderUnchanged()) return;
    setDocumentList(appState.documentList.filter((n) => n !== name));
    disposePanes(closed);
    showStatus(`Moved ${name} to Recently Deleted.`);
  } catch (failure) {
    if (!closed || !folderUnchanged()) return;
    await refreshDocumentList();
    if (!folderUnchanged()) return;
    if (appState.documentList.includes(name)) {
      reopenPanes(closed);
      showStatus('Could not move file: ' + reasonOf(failure));
    } else {
      // The move happened; only its history commit failed.
      disposePanes(closed);
      showStatus(`Moved ${name} to Recently Deleted, but version history failed: ${reasonOf(failure)}`);
    }
  } finally {
    deletionRunning = false;
  }
}
