import { appState, type Pane } from '../state/app-state';
import { refreshFooter } from '../footer/footer';
import { showStatus } from '../foundation/status';
import { recordDiagnostic } from '../foundation/diagnostics';
import { renderPane } from '../editor/render-pane';
import { dropImages, isImageFile } from '../read/editor-images';
import { createDocument, flushPane, isSaveConflictPending } from './saving';
import { refreshDocumentList, showCreatedDocument } from './documents';
import { reportPaneFailure, setActivePane } from './panes';

export const LARGEST_DROP = 2 * 1024 * 1024;
const TEXT_EXTENSION = /\.(?:md|markdown|txt)$/i;

// The document name a dropped file becomes, before duplicates are avoided.
export function droppedDocumentName(file: File): string {
  const path = (file as File & { path?: string }).path || file.name;
  const last = path.split(/[/\\]/).pop() || 'untitled.md';
  const stem = last.replace(TEXT_EXTENSION, '') || 'untitled';
  return stem + '.md';
}

export function uniqueDocumentName(name: string, existing: readonly string[], now: () => number = Date.now): string {
  let result = name;
  while (existing.includes(result)) {
    result = result.replace('.md', '') + '_' + String(now()).slice(-4) + '.md';
  }
  return result;
}

export function handlePaneDrop(pane: Pane, event: DragEvent): void {
  const files = Array.from(event.dataTransfer?.files ?? []);
  if (files.length === 0) return;
  event.preventDefault();
  event.stopPropagation();
  if (appState.activePaneId !== pane.id) setActivePane(pane.id);
  if (files.some(isImageFile)) {
    const view = pane.view;
    if (!view) {
      showStatus('Open a document for editing before adding an image.', true);
      return;
    }
    const dir = appState.workspaceDir;
    void dropImages(view, files.filter(isImageFile), { x: event.clientX, y: event.clientY },
      () => !pane.disposed && appState.workspaceDir === dir);
    return;
  }
  void importDroppedText(pane, files[0]);
}

export async function importDroppedText(pane: Pane, file: File): Promise<void> {
  if (!TEXT_EXTENSION.test(file.name) || file.size > LARGEST_DROP) {
    showStatus('Drop a Markdown or text file up to 2 MiB', true);
    recordDiagnostic('drop_rejected');
    return;
  }
  try {
    const text = await file.text();
    const name = uniqueDocumentName(droppedDocumentName(file), appState.documentList);
    const dir = appState.workspaceDir;
    const changed = () => !dir || pane.closing || pane.disposed || appState.workspaceDir !== dir;
    await flushPane(pane);
    if (changed()) throw new Error('The workspace changed');
    const result = await createDocument(name, text, dir);
    if (changed()) throw new Error('The workspace changed');
    showCreatedDocument(pane, name, text, result.revision as string);
    renderPane(pane, true);
    refreshFooter();
    await refreshDocumentList();
  } catch (failure) {
    if (isSaveConflictPending(failure)) return;
    reportPaneFailure('Import failed', failure);
  }
}
