/*
 * What the page core gives Replace in Workspace, and what it takes from it. The replace
 * area provides its dialog through replaceServiceSlots.
 *
 * Exported API
 *   openReplaceInWorkspace()   nothing while the dialog is open; without a folder: status
 *                              "Open a writing folder to replace text in it."
 *   flushAllPanes()            saves every open document before a plan is applied
 *   reloadChangedDocuments(files)  after an apply or undo: each changed document a pane
 *                              shows is read again (the editable pane preferred); the
 *                              first failure raises an alert and ends the reloading
 *   replaceServiceSlots        {openReplaceInWorkspace, isReplaceDialogOpen}, provided by the area
 *   isReplaceAvailable()       whether the area installed its dialog (a build may lack it)
 */
import { appState, rememberRevision, type Pane } from '../state/app-state';
import { call } from '../native/api';
import { showStatus, showUnavailable } from '../foundation/status';
import { applyLoadedVersion, flushPane } from '../panes/saving';
import { reasonOf } from '../native/failure';
import { groupView, isWired, slotGroup } from '../foundation/registry';

export interface ReplaceServices {
  openReplaceInWorkspace(dir: string, generation: number): void;
  isReplaceDialogOpen(): boolean;
}
export const replaceServiceSlots = slotGroup<ReplaceServices>('replace', {
  openReplaceInWorkspace: true,
  isReplaceDialogOpen: true,
});
const services = groupView(replaceServiceSlots);

export const isReplaceAvailable = (): boolean => isWired(replaceServiceSlots.openReplaceInWorkspace);

export function openReplaceInWorkspace(): void {
  const available = isReplaceAvailable();
  if (available && services.isReplaceDialogOpen()) return;
  if (appState.workspaceDir === '') {
    showStatus('Open a writing folder to replace text in it.');
    return;
  }
  if (!available) {
    showUnavailable();
    return;
  }
  services.openReplaceInWorkspace(appState.workspaceDir, appState.workspaceGeneration);
}

export async function flushAllPanes(): Promise<void> {
  await Promise.all(appState.panes.filter((p) => !p.disposed && p.file !== null).map((p) => flushPane(p)));
}

function paneToReload(name: string): Pane | undefined {
  const showing = appState.panes.filter((p) => !p.disposed && p.file === name);
  return showing.find((p) => !p.preview) ?? showing[0];
}

export async function reloadChangedDocuments(files: readonly string[]): Promise<void> {
  const dir = appState.workspaceDir;
  const generation = appState.workspaceGeneration;
  for (const name of files) {
    if (!paneToReload(name)) continue;
    try {
      const loaded = await call('load_file_with_revision', { dir, name });
      if (appState.workspaceDir !== dir || appState.workspaceGeneration !== generation) return;
      const pane = paneToReload(name);
      if (!pane) continue;
      rememberRevision(name, loaded.revision);
      applyLoadedVersion(pane, loaded);
    } catch (failure) {
      // The writer is told once; the panes after it keep their text until reopened.
      showStatus(`Could not reload a changed document: ${reasonOf(failure)}. Reopen it before editing.`, true);
      return;
    }
  }
}
