/*
 * web/src/workspace: switching the writing folder.
 *
 * Switching the writing folder.
 *
 * Exported API
 *   changeWritingFolder()   -> true when switched, false when not, undefined when a pending
 *                              save-conflict decision stopped it (the conflict dialog speaks)
 *   storedRecentFiles(dir)  the folder's stored recent list ([] when absent or unreadable)
 *   shellBuilderSlot        the shell's buildShell, wired from boot.ts (avoids an import cycle)
 *   finishInterruptedReplace(dir)  on opening a folder: a replace the app was stopped in the
 *                              middle of is recorded in History, and the writer is told (an alert)
 */
import { appState, readStored, setDocumentList, setRecentFiles, setWorkspace, writeStored } from '../state/app-state';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { showStatus } from '../foundation/status';
import { isMutationBlocked, runMutation } from '../foundation/gate';
import { resetStructuralReview } from '../services/ai';
import { call, pickFolder } from '../native/api';
import { reasonOf } from '../native/failure';
import { isPendingConflictError, pageActions } from '../services/page-actions';
import { slot, use } from '../foundation/registry';

export const shellBuilderSlot = slot<() => void>('folder.buildShell');
let switching = false;

export function storedRecentFiles(dir: string): string[] {
  const raw = readStored(`recent_${dir}`);
  if (raw === null) return [];
  try {
    const value: unknown = JSON.parse(raw);
    if (Array.isArray(value) && value.every((v) => typeof v === 'string')) return value.slice(0, 10);
  } catch {
    // Not JSON: treated as no recent documents.
  }
  return [];
}

export async function finishInterruptedReplace(dir: string): Promise<void> {
  try {
    const notice = await runMutation(() => call('finish_interrupted_replace', { dir }));
    if (notice !== null && appState.workspaceDir === dir) showStatus(notice, true);
  } catch (failure) {
    // A record, if there is one, stays; the next opening of the folder tries
    // again. Until then a replace stopped half-way would go unmentioned, so
    // the writer hears that the check itself failed.
    console.error('Could not finish an interrupted replace', failure);
    if (!isMutationBlocked(failure) && appState.workspaceDir === dir) {
      showStatus(`Could not check this folder for a Replace in Workspace left unfinished: ${reasonOf(failure)}. Open the folder again to retry.`, true);
    }
  }
}

export async function changeWritingFolder(): Promise<boolean | undefined> {
  // A second picker while one is open would race two switches.
  if (switching) return false;
  switching = true;
  try {
    let chosen: string | null;
    try {
      chosen = await pickFolder();
    } catch (error) {
      recordDiagnostic('workspace_failed', { errorClass: errorClassOf(error) });
      showStatus(`Could not choose a writing folder: ${reasonOf(error)}`, true);
      return false;
    }
    if (chosen === null || chosen === appState.workspaceDir) return false;

    pageActions.cancelSessionRestore();
    try {
      await pageActions.closeAllPanes();
    } catch (error) {
      if (isPendingConflictError(error)) return undefined;
      recordDiagnostic('save_failed', { errorClass: errorClassOf(error) });
      showStatus(`Could not change workspace because saving failed: ${reasonOf(error)}`, true);
      return false;
    }

    setWorkspace(chosen);
    setDocumentList([]);
    writeStored('workspace', chosen);
    setRecentFiles(storedRecentFiles(chosen));
    resetStructuralReview();
    use(shellBuilderSlot)();
    return true;
  } finally {
    switching = false;
  }
}
