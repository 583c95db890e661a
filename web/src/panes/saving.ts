import { appState, rememberRevision, type Pane } from '../state/app-state';
import { call } from '../native/api';
import type { LoadedFile, SaveResult } from '../native/commands';
import { isMutationBlocked, runMutation, type UpdaterToken } from '../foundation/gate';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { showStatus, removeAlert, setAlert } from '../foundation/status';
import { refreshFooter } from '../footer/footer';
import { renderPane } from '../editor/render-pane';
import { compareWith, isComparing, stopComparing } from '../editor/compare-bar';
import { askSaveConflict } from './save-conflict-dialog';
import { copyContentToPreviews, copyRevisionToPreviews } from './references';
import { paneContentIs } from './pane-record';
import { announceContextChange } from './context';
import { reasonOf } from '../native/failure';
import { countDocumentWords } from '../aids/front-matter';

export type { LoadedFile, SaveResult };

export const AUTOSAVE_DELAY_MS = 1000;

export class SaveConflictPendingError extends Error {
  constructor() {
    super('The disk and editor versions still differ');
    this.name = 'SaveConflictPendingError';
  }
}

export class UpdateSaveConflictError extends Error {
  constructor(name: string) {
    super(`${name} changed on disk. Resolve it before updating.`);
    this.name = 'UpdateSaveConflictError';
  }
}

export function isSaveConflictPending(failure: unknown): boolean {
  return failure instanceof SaveConflictPendingError;
}

export async function loadDocument(name: string, dir: string = appState.workspaceDir): Promise<LoadedFile> {
  if (!dir) throw new Error('No workspace is open');
  return call('load_file_with_revision', { dir, name });
}

export async function saveDocument(
  name: string,
  content: string,
  expectedRevision: string | null,
  force: boolean,
  dir: string,
  token?: UpdaterToken,
): Promise<SaveResult> {
  const result = await runMutation(
    () => call('save_file_with_revision', { dir, name, content, expectedRevision, force }),
    token,
  );
  if (result.historyWarning) {
    recordDiagnostic('history_unavailable');
    showStatus(`File saved, but version history is unavailable: ${result.historyWarning}`, true);
  }
  return result;
}

export async function createDocument(
  name: string,
  content = '',
  dir: string = appState.workspaceDir,
): Promise<SaveResult> {
  if (!dir) throw new Error('No workspace is open');
  const result = await saveDocument(name, content, null, false, dir);
  if (!result.saved || result.conflict || !result.revision) {
    throw new Error(`${name} already exists or changed on disk`);
  }
  return result;
}

function showsDocument(pane: Pane, dir: string, name: string): boolean {
  return !pane.disposed && pane.file === name && appState.workspaceDir === dir;
}

/** Leaves a comparison (with an old version or the disk) and its footer alert. */
export function endCompare(pane: Pane): void {
  stopComparing(pane);
  removeAlert('save-conflict:' + pane.id);
}

/**
 * Leaves a pane's comparison where the writer is: the editor is rebuilt
 * without it, with the same selection, scroll position and focus.
 */
export function endCompareInPlace(pane: Pane): void {
  const old = pane.view;
  const selection = old?.state.selection;
  const scrollTop = old?.scrollDOM.scrollTop ?? 0;
  const focused = old?.hasFocus === true || (old?.dom.contains(document.activeElement) ?? false);
  endCompare(pane);
  renderPane(pane, true);
  const view = pane.view;
  if (view && selection && selection.main.to <= view.state.doc.length) view.dispatch({ selection });
  if (view) view.scrollDOM.scrollTop = scrollTop;
  if (view && focused) view.focus();
}

export function applyLoadedVersion(pane: Pane, loaded: LoadedFile): void {
  pane.saveGeneration += 1;
  pane.content = loaded.content;
  pane.revision = loaded.revision;
  pane.wordCount = countDocumentWords(loaded.content);
  pane.dirty = false;
  endCompare(pane);
  if (pane.file) rememberRevision(pane.file, loaded.revision);
  renderPane(pane, true);
  copyRevisionToPreviews(pane, loaded.revision);
  copyContentToPreviews(pane, 'now');
  refreshFooter();
  announceContextChange();
}

async function resolveSaveConflict(pane: Pane, dir: string, name: string, content: string): Promise<SaveResult> {
  const generation = appState.workspaceGeneration;
  const choice = await askSaveConflict(name);
  const changed = () => !showsDocument(pane, dir, name) || appState.workspaceGeneration !== generation;
  const changedError = () => new Error('The file or workspace changed while resolving the save conflict');
  if (changed()) throw changedError();
  const alertId = 'save-conflict:' + pane.id;
  if (choice === 'overwrite') {
    const result = await saveDocument(name, content, pane.revision, true, dir);
    if (!result.saved || !result.revision) throw new Error('The forced save did not complete');
    if (showsDocument(pane, dir, name)) {
      pane.revision = result.revision;
      // The disk version it was compared with is gone: nothing is compared.
      if (isComparing(pane) && !pane.disposed && !pane.closing) {
        endCompareInPlace(pane);
        refreshFooter();
      }
    }
    removeAlert(alertId);
    showStatus('Disk version overwritten.');
    return result;
  }
  const disk = await loadDocument(name, dir);
  if (changed()) throw changedError();
  if (choice === 'reload') {
    applyLoadedVersion(pane, disk);
    removeAlert(alertId);
    showStatus('Reloaded the disk version.');
    return { saved: false, conflict: false, revision: disk.revision, historyWarning: null };
  }
  compareWith(pane, disk.content);
  pane.dirty = true;
  renderPane(pane, true);
  refreshFooter();
  setAlert(
    alertId,
    'Comparing your edits with the disk version. Save again to choose Reload or Overwrite.',
    () => appState.activePaneId === pane.id && appState.workspaceGeneration === generation
      && showsDocument(pane, dir, name) && isComparing(pane),
  );
  throw new SaveConflictPendingError();
}

export function savePane(pane: Pane, token?: UpdaterToken): Promise<string | null> {
  const dir = appState.workspaceDir;
  if (pane.file === null || !dir) return Promise.reject(new Error('No file is open'));
  if (pane.disposed) return Promise.reject(new Error('The editor pane is closed'));
  const name = pane.file;
  const content = pane.content;
  const snapshotRevision = pane.revision;
  const generation = pane.saveGeneration;

  const previous = pane.savePromise ?? Promise.resolve(null);
  const chain: Promise<string | null> = previous.then(async () => {
    if (pane.saveGeneration !== generation) return null;
    const expected = showsDocument(pane, dir, name) ? pane.revision : snapshotRevision;
    let result = await saveDocument(name, content, expected, false, dir, token);
    if (!result.saved && !result.conflict) throw new Error('The save did not complete');
    if (result.conflict) {
      recordDiagnostic('save_conflict');
      if (token) throw new UpdateSaveConflictError(name);
      result = await resolveSaveConflict(pane, dir, name, content);
    }
    if (result.saved && result.revision && showsDocument(pane, dir, name)) {
      const moved = pane.revision !== result.revision;
      pane.revision = result.revision;
      rememberRevision(name, result.revision);
      copyRevisionToPreviews(pane, result.revision);
      // The revision is part of the context a Sounding Board window was last
      // sent; unannounced, its next prompt would be refused as sent against
      // an older document.
      if (moved) announceContextChange();
    }
    return result.historyWarning;
  });
  pane.savePromise = chain;
  const settle = () => {
    if (pane.savePromise === chain) pane.savePromise = undefined;
  };
  chain.then(
    () => {
      // A reply that arrives after more typing leaves the pane dirty: the newer
      // text is still only in the editor and its own autosave is pending.
      if (showsDocument(pane, dir, name) && pane.saveGeneration === generation && paneContentIs(pane, content)) {
        pane.dirty = false;
      }
      settle();
    },
    settle,
  );
  return chain;
}

export function cancelAutosave(pane: Pane): void {
  if (pane.saveTimeout !== undefined) clearTimeout(pane.saveTimeout);
  pane.saveTimeout = undefined;
}

export function flushPaneWithToken(pane: Pane, token?: UpdaterToken): Promise<string | null> {
  cancelAutosave(pane);
  if (pane.dirty) return savePane(pane, token);
  return (pane.savePromise as Promise<string | null> | undefined) ?? Promise.resolve(null);
}

export function flushPane(pane: Pane): Promise<string | null> {
  return flushPaneWithToken(pane);
}

function runAutosave(pane: Pane): void {
  pane.saveTimeout = undefined;
  savePane(pane).catch((failure) => {
    if (isSaveConflictPending(failure)) return;
    if (isMutationBlocked(failure)) {
      if (pane.dirty && !pane.closing && !pane.disposed && pane.saveTimeout === undefined) {
        pane.saveTimeout = setTimeout(() => runAutosave(pane), AUTOSAVE_DELAY_MS);
      }
      return;
    }
    console.error('Failed to autosave file', failure);
    recordDiagnostic('save_failed', { errorClass: errorClassOf(failure) });
    showStatus(`Autosave failed: ${reasonOf(failure)}`, true);
  });
}

// Every text change restarts the timer, so the save comes one second after
// the last change.
export function scheduleAutosave(pane: Pane): void {
  pane.dirty = true;
  cancelAutosave(pane);
  if (pane.closing || pane.disposed) return;
  pane.saveTimeout = setTimeout(() => runAutosave(pane), AUTOSAVE_DELAY_MS);
}

// Ctrl+S.
export async function saveActivePane(pane: Pane | null): Promise<void> {
  if (!pane || pane.file === null || !appState.workspaceDir) {
    showStatus('Open a file to save.');
    return;
  }
  // A conflict answered with Reload puts the disk version in the pane (a new
  // generation): the writer's text was not saved, and its own status says so.
  const generation = pane.saveGeneration;
  try {
    const warning = await flushPane(pane);
    if (!warning && pane.saveGeneration === generation) showStatus('Saved');
  } catch (failure) {
    if (isSaveConflictPending(failure)) return;
    recordDiagnostic('save_failed', { errorClass: errorClassOf(failure) });
    showStatus(`Save failed: ${reasonOf(failure)}`, true);
  }
}
