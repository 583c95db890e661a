/*
 * What the keys, menu and palette use of Replace in Workspace. The replace area installs
 * its dialog with provideReplaceServices.
 *
 * Exported API
 *   openReplaceInWorkspace()   without a folder: status "Open a writing folder to replace text in it."
 *   provideReplaceServices({openReplaceInWorkspace})
 */
import { appState } from '../state/app-state';
import { showStatus } from '../foundation/status';

let impl: (() => void) | null = null;

export function provideReplaceServices(services: { openReplaceInWorkspace: () => void }): void {
  impl = services.openReplaceInWorkspace;
}

export function openReplaceInWorkspace(): void {
  if (appState.workspaceDir === '') return showStatus('Open a writing folder to replace text in it.');
  if (impl) impl();
  else showStatus("This command isn't available in this build.");
}
