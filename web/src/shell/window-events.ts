/*
 * Window listeners for page events: navigate to a document, find local AI models, and
 * the footer refresh when the page becomes visible again.
 *
 * Exported API
 *   navigateToFile(detail)      {file, line?}: opens the document and moves the caret
 *   installWindowEvents(target = window)
 */
import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { appState } from '../state/app-state';
import { refreshFooter } from '../footer/footer';
import { openPreferencesForLocalAi } from '../prefs/preferences';
import { pageActions } from '../services/page-actions';

export async function navigateToFile(detail: unknown): Promise<void> {
  const { file, line } = (detail ?? {}) as { file?: unknown; line?: unknown };
  if (typeof file !== 'string' || file === '' || appState.workspaceDir === '') return;
  const dir = appState.workspaceDir;
  const generation = appState.workspaceGeneration;
  const target =
    appState.panes.find((p) => p.file === file && !p.preview && !p.disposed) ??
    appState.panes.find((p) => p.id === appState.activePaneId);
  if (!target) return;
  pageActions.setActivePane(target.id);
  if (target.file !== file) {
    await pageActions.openDocumentInPane(file, target, () => appState.workspaceDir === dir && appState.workspaceGeneration === generation && !target.disposed);
  }
  if (appState.workspaceDir !== dir || appState.workspaceGeneration !== generation || target.disposed || target.file !== file) return;
  if (target.preview) {
    target.preview = false;
    pageActions.renderPane(target);
  }
  const view = target.view;
  if (!view) return;
  if (typeof line === 'number' && Number.isInteger(line) && line > 0) {
    const doc = view.state.doc;
    const at = doc.line(Math.min(line, doc.lines)).from;
    view.dispatch({ selection: EditorSelection.cursor(at), effects: EditorView.scrollIntoView(at, { y: 'center' }) });
  }
  view.focus();
}

export function installWindowEvents(target: Window = window): void {
  target.addEventListener('mossquill:navigate-file', (event) => {
    void navigateToFile((event as CustomEvent).detail).catch(() => undefined);
  });
  target.addEventListener('mossquill:find-local-ai', () => void openPreferencesForLocalAi());
  target.document.addEventListener('visibilitychange', () => {
    if (target.document.visibilityState === 'visible') refreshFooter();
  });
}
