/*
 * What the page core gives Replace in Workspace, and what it takes from it. The replace
 * area installs its dialog with provideReplaceServices.
 *
 * Exported API
 *   openReplaceInWorkspace()   nothing while the dialog is open; without a folder: status
 *                              "Open a writing folder to replace text in it."
 *   flushAllPanes()            saves every open document before a plan is applied
 *   reloadChangedDocuments(files)  after an apply or undo: each changed document a pane
 *                              shows is read again (the editable pane preferred); the
 *                              first failure raises an alert and ends the reloading
 *   provideReplaceServices({openReplaceInWorkspace?, isReplaceDialogOpen?})
 *   isReplaceAvailable()       whether the area installed its dialog
 */
import { appState, rememberRevision, type Pane } from '../state/app-state';
import { call } from '../native/api';
import { showStatus, showUnavailable } from '../foundation/status';
import { applyLoadedVersion, flushPane } from '../panes/saving';
import { reasonOf } from '../native/failure';

export interface ReplaceServices {
  openReplaceInWorkspace(dir: string, generation: number): void;
  isReplaceDialogOpen(): boolean;
}
let services: Partial<ReplaceServices> = {};

export function provideReplaceServices(parts: Partial<ReplaceServices>): void {
  services = { ...services, ...parts };
}

export const isReplaceAvailable = (): boolean => services.openReplaceInWorkspace !== undefined;

export function openReplaceInWorkspace(): void {
  if (services.isReplaceDialogOpen?.()) return;
  if (appState.workspaceDir === '') {
    showStatus('Open a writing folder to replace text in it.');
    return;
  }
  if (!services.openReplaceInWorkspace) {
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
