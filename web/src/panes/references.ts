import { appState, type Pane } from '../state/app-state';
import { renderPane } from '../editor/render-pane';
import { paneDocument, setPaneDocument } from './pane-record';

// The other read-only panes that show the same document as `pane`.
export function otherPreviews(pane: Pane): Pane[] {
  if (pane.file === null) return [];
  return appState.panes.filter((p) => p !== pane && !p.disposed && p.preview && p.file === pane.file);
}

export function copyRevisionToPreviews(pane: Pane, revision: string): void {
  for (const p of otherPreviews(pane)) p.revision = revision;
}

// Rendering a long document takes far longer than a keystroke, so references
// follow the editor once the writer pauses rather than on every key.
const REFERENCE_RENDER_DELAY_MS = 1000;
const pendingRenders = new Map<Pane, ReturnType<typeof setTimeout>>();

export function refreshPreviewsSoon(pane: Pane): void {
  for (const p of otherPreviews(pane)) {
    const existing = pendingRenders.get(p);
    if (existing !== undefined) clearTimeout(existing);
    pendingRenders.set(p, setTimeout(() => {
      pendingRenders.delete(p);
      if (!p.disposed && p.preview) renderPane(p);
    }, REFERENCE_RENDER_DELAY_MS));
  }
}

export function copyContentToPreviews(pane: Pane, render: 'now' | 'soon'): void {
  const doc = paneDocument(pane);
  for (const p of otherPreviews(pane)) {
    if (doc) setPaneDocument(p, doc);
    else p.content = pane.content;
    p.wordCount = pane.wordCount;
    if (render === 'now') renderPane(p);
  }
  if (render === 'soon') refreshPreviewsSoon(pane);
}
