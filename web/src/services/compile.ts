/*
 * What the page core gives the compilation and export area, and what it takes from it.
 * The compilation area installs its dialog and its Word export with
 * compileServiceSlots.
 *
 * Exported API
 *   openCompileDialog()        without a folder: status "Open a workspace to compile it.";
 *                              nothing while the dialog is open
 *   exportDocumentAsWord()     the active pane's document as a Word manuscript; nothing while
 *                              the Compile dialog is open or another such export runs
 *   embedManuscriptImages(paths, load?, limit?)  path -> data URL of every loadable image;
 *                              throws when their bytes total more than the limit
 *   embedExportImages(markdown) the manuscript rendered in text mode with its folder images inlined
 *   recordExportFailure(error) export_failed, unless a conflict decision is pending
 *   compileServiceSlots        {openCompileDialog, isCompileDialogOpen, exportDocumentAsWord,
 *                              isWordExportRunning}, provided by the area
 *   isCompileAvailable(), isWordExportAvailable()   whether the area installed them (a build may lack them)
 */
import { activePane, appState, type Pane } from '../state/app-state';
import { showStatus, UNAVAILABLE } from '../foundation/status';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { isSaveConflictPending } from '../panes/saving';
import { reasonOf } from '../native/failure';
import { assetPathsIn, renderMarkdown } from '../read/markdown-render';
import { base64Of, readImage, type ImageRead } from '../read/editor-images';
import { groupView, isWired, slotGroup } from '../foundation/registry';

export interface CompileServices {
  openCompileDialog(dir: string, generation: number): void;
  isCompileDialogOpen(): boolean;
  isWordExportRunning(): boolean;
  /** Exports the document of `pane` in folder `dir`; reports to the status line itself. */
  exportDocumentAsWord(dir: string, generation: number, pane: Pane): Promise<void>;
}
export const compileServiceSlots = slotGroup<CompileServices>('compile', {
  openCompileDialog: true,
  isCompileDialogOpen: true,
  isWordExportRunning: true,
  exportDocumentAsWord: true,
});
const services = groupView(compileServiceSlots);

export const isCompileAvailable = (): boolean => isWired(compileServiceSlots.openCompileDialog);
export const isWordExportAvailable = (): boolean => isWired(compileServiceSlots.exportDocumentAsWord);

export function openCompileDialog(): void {
  if (isCompileAvailable() && services.isCompileDialogOpen()) return;
  if (appState.workspaceDir === '') {
    showStatus('Open a workspace to compile it.');
    return;
  }
  if (!isCompileAvailable()) {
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
  if (!pane || pane.file === null || pane.disposed || pane.closing) {
    showStatus('Open a document to export it as Word.');
    return;
  }
  if (!isWordExportAvailable()) {
    showStatus(UNAVAILABLE);
    return;
  }
  if (services.isWordExportRunning() || (isCompileAvailable() && services.isCompileDialogOpen())) return;
  try {
    await services.exportDocumentAsWord(dir, appState.workspaceGeneration, pane);
  } catch (failure) {
    recordExportFailure(failure);
    showStatus(`Word export failed: ${reasonOf(failure)}`, true);
  }
}

export const EXPORT_IMAGE_LIMIT = 128 * 1024 * 1024;

function mib(bytes: number): string {
  return `${(Math.ceil((bytes / (1024 * 1024)) * 10) / 10).toFixed(1)} MiB`;
}

// One image at a time, so at most the limit's worth of images is ever held; images past
// the limit are still counted, so the message names the whole sum.
export async function embedManuscriptImages(
  paths: readonly string[],
  load: (path: string) => Promise<ImageRead> = readImage,
  limit: number = EXPORT_IMAGE_LIMIT,
): Promise<Map<string, string>> {
  const addresses = new Map<string, string>();
  let total = 0;
  for (const path of new Set(paths)) {
    let image: ImageRead;
    try {
      image = await load(path);
    } catch {
      // An image that cannot be read is left out; its placeholder is rendered.
      continue;
    }
    total += image.bytes.length;
    if (total <= limit) addresses.set(path, `data:${image.mime};base64,${base64Of(image.bytes)}`);
  }
  if (total > limit) {
    throw new Error(`The manuscript's images total ${mib(total)}, over the ${mib(limit)} export limit`);
  }
  return addresses;
}

// The manuscript rendered in text mode with its folder images inlined.
export async function embedExportImages(markdown: string): Promise<string> {
  return renderMarkdown(markdown, 'text', await embedManuscriptImages(assetPathsIn(markdown)));
}
