/*
 * What the palette uses of compilation and export. The compilation area installs its
 * dialogs with provideCompileServices.
 *
 * Exported API
 *   openCompileDialog()       without a folder: status "Open a workspace to compile it."
 *   exportDocumentAsWord()    without a folder / document: the matching status
 *   provideCompileServices({openCompileDialog?, exportDocumentAsWord?})
 */
import { activePane, appState } from '../state/app-state';
import { showStatus } from '../foundation/status';

const UNAVAILABLE = "This command isn't available in this build.";

let compileImpl: (() => void) | null = null;
let wordImpl: (() => void) | null = null;

export function provideCompileServices(services: { openCompileDialog?: () => void; exportDocumentAsWord?: () => void }): void {
  if (services.openCompileDialog) compileImpl = services.openCompileDialog;
  if (services.exportDocumentAsWord) wordImpl = services.exportDocumentAsWord;
}

export function openCompileDialog(): void {
  if (appState.workspaceDir === '') return showStatus('Open a workspace to compile it.');
  if (compileImpl) compileImpl();
  else showStatus(UNAVAILABLE);
}

export function exportDocumentAsWord(): void {
  if (appState.workspaceDir === '') return showStatus('Open a workspace to export a document.');
  if (!activePane()?.file) return showStatus('Open a document to export it as Word.');
  if (wordImpl) wordImpl();
  else showStatus(UNAVAILABLE);
}
