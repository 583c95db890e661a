/*
 * What the page core gives the compilation and export area, and what it takes from it.
 * The compilation area installs its dialog and its Word export with
 * provideCompileServices.
 *
 * Exported API
 *   openCompileDialog()        without a folder: status "Open a workspace to compile it.";
 *                              nothing while the dialog is open
 *   exportDocumentAsWord()     flushes the active pane first; a pending conflict gives
 *                              "Resolve the save conflict, then export again."
 *   embedExportImages(markdown) the standalone HTML with the folder's images inlined
 *   recordExportFailure(error) export_failed, unless a conflict decision is pending
 *   provideCompileServices({openCompileDialog?, isCompileDialogOpen?, exportDocumentAsWord?})
 *   isCompileAvailable(), isWordExportAvailable()   whether the area installed them
 */
import { activePane, appState } from '../state/app-state';
import { showStatus, UNAVAILABLE } from '../foundation/status';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { flushPane, isSaveConflictPending } from '../panes/saving';
import { reasonOf } from '../native/failure';
import { assetPathsIn, renderMarkdown } from '../read/markdown-render';
import { base64Of, readImage } from '../read/editor-images';

export interface CompileServices {
  openCompileDialog(dir: string, generation: number): void;
  isCompileDialogOpen(): boolean;
  /** Exports the saved document `name` of folder `dir`; rejects with a sentence. */
  exportDocumentAsWord(dir: string, name: string): Promise<void>;
}
let services: Partial<CompileServices> = {};

export function provideCompileServices(parts: Partial<CompileServices>): void {
  services = { ...services, ...parts };
}

export const isCompileAvailable = (): boolean => services.openCompileDialog !== undefined;
export const isWordExportAvailable = (): boolean => services.exportDocumentAsWord !== undefined;

export function openCompileDialog(): void {
  if (appState.workspaceDir === '') {
    showStatus('Open a workspace to compile it.');
    return;
  }
  if (services.isCompileDialogOpen?.()) return;
  if (!services.openCompileDialog) {
    showStatus(UNAVAILABLE);
    return;
  }
  services.openCompileDialog(appState.workspaceDir, appState.workspaceGeneration);
}

export function recordExportFailure(failure: unknown): void {
  if (isSaveConflictPending(failure)) return;
  recordDiagnostic('export_failed', { errorClass: errorClassOf(failure) });
}

export async function exportDocumentAsWord(): Promise<void> {
  const dir = appState.workspaceDir;
  if (dir === '') {
    showStatus('Open a workspace to export a document.');
    return;
  }
  const pane = activePane();
  if (!pane || pane.file === null) {
    showStatus('Open a document to export it as Word.');
    return;
  }
  const name = pane.file;
  try {
    await flushPane(pane);
  } catch (failure) {
    if (isSaveConflictPending(failure)) {
      showStatus('Resolve the save conflict, then export again.');
      return;
    }
    recordExportFailure(failure);
    showStatus(`Export failed: ${reasonOf(failure)}`, true);
    return;
  }
  if (!services.exportDocumentAsWord) {
    showStatus(UNAVAILABLE);
    return;
  }
  try {
    await services.exportDocumentAsWord(dir, name);
  } catch (failure) {
    recordExportFailure(failure);
    showStatus(`Export failed: ${reasonOf(failure)}`, true);
  }
}

export const EXPORT_IMAGE_LIMIT = 128 * 1024 * 1024;

function mib(bytes: number): string {
  return `${(Math.ceil((bytes / (1024 * 1024)) * 10) / 10).toFixed(1)} MiB`;
}

// The standalone HTML of a manuscript with its folder images inlined.
export async function embedExportImages(markdown: string): Promise<string> {
  const addresses = new Map<string, string>();
  let total = 0;
  for (const path of assetPathsIn(markdown)) {
    try {
      const image = await readImage(path);
      total += image.bytes.length;
      addresses.set(path, `data:${image.mime};base64,${base64Of(image.bytes)}`);
    } catch {
      // An image that cannot be read is left out; its placeholder is rendered.
    }
  }
  if (total > EXPORT_IMAGE_LIMIT) {
    throw new Error(`The manuscript's images total ${mib(total)}, over the ${mib(EXPORT_IMAGE_LIMIT)} export limit`);
  }
  return renderMarkdown(markdown, 'text', addresses);
}
