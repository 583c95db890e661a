/*
 * web/src/shell: the page's shell: its markup, start-up, keys, menu actions, the close flow.
 *
 * The last start-up step: the empty state or the full shell.
 *
 * Exported API
 *   bootPage()      with a stored folder builds the shell, otherwise the empty state
 *   buildShell()    writes the shell markup, wires its controls, applies the appearance and
 *                   starts the folder's session restore (recorded with recordRestore)
 *   showEmptyState()
 */
import { activePane, appState } from '../state/app-state';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { showStatus, dismissAlert, renderAlerts } from '../foundation/status';
import { refreshFooter } from '../footer/footer';
import { updateInertState } from '../foundation/overlays';
import { loadPersonalDictionary } from '../services/grammar';
import { closeStructuralReview, refreshReviewScope, runStructuralReview } from '../services/ai';
import { applyAppearance, wirePreferences } from '../prefs/preferences';
import { wireHelp } from '../help/keyboard-reference';
import { wireProblemReport } from '../help/problem-report';
import { wireUpdateDialog } from '../help/updates';
import { createActionPill, emptyStateMarkup, shellMarkup } from './markup';
import { changeWritingFolder, finishInterruptedReplace, storedRecentFiles } from '../workspace/folder';
import { dismissOnboarding, showOnboarding } from './onboarding';
import { recordRestore } from './restore-record';
import { holdUntilShown } from '../foundation/first-frame';
import { drainOpenUrls } from './open-urls';
import { startWindowDrag } from '../native/api';
import { reasonOf } from '../native/failure';
import { pageActions } from '../services/page-actions';
import { setRecentFiles } from '../state/app-state';

function on(id: string, event: string, handler: (event: Event) => void): void {
  document.getElementById(id)?.addEventListener(event, handler);
}

function wireTitleStrip(root: HTMLElement): void {
  root.querySelector('.titlebar')?.addEventListener('mousedown', (event) => {
    if ((event as MouseEvent).buttons === 1) startWindowDrag();
  });
}

function appRoot(): HTMLElement {
  const root = document.getElementById('app');
  if (!root) throw new Error('The page has no #app element');
  return root;
}

export function showEmptyState(): void {
  const root = appRoot();
  root.innerHTML = emptyStateMarkup();
  wireTitleStrip(root);
  on('pick-btn', 'click', () => void changeWritingFolder());
}

function withActivePane(run: (pane: NonNullable<ReturnType<typeof activePane>>) => void): () => void {
  return () => {
    const pane = activePane();
    if (pane) run(pane);
  };
}

export function buildShell(): void {
  const root = appRoot();
  root.innerHTML = shellMarkup();

  on('footer-alert-dismiss', 'click', dismissAlert);
  renderAlerts();
  pageActions.renderSprint();
  wirePreferences();
  void loadPersonalDictionary();
  pageActions.initLocalHighlighting();
  on('history-close', 'click', () => pageActions.closeVersionHistory());
  on('recently-deleted-close', 'click', () => pageActions.closeRecentlyDeleted());
  wireHelp();
  wireProblemReport();
  wireUpdateDialog();
  on('onboarding-start', 'click', () => {
    dismissOnboarding();
    pageActions.openNewDocumentDialog('active');
  });
  on('onboarding-palette', 'click', () => {
    dismissOnboarding();
    pageActions.openPalette();
  });
  pageActions.initVersionHistory();
  pageActions.initFileDialog();
  pageActions.initPalette();
  pageActions.setChangeFolderAction(changeWritingFolder);
  on('footer-filename', 'dblclick', () => pageActions.openRenameDialog());

  wireTitleStrip(root);
  if (appState.focusMode) document.getElementById('editor-container')?.classList.add('focus-mode');
  document.getElementById('action-pill')?.remove();
  document.body.appendChild(createActionPill());
  applyAppearance();

  on('close-review-panel', 'click', withActivePane(closeStructuralReview));
  on('review-reevaluate-btn', 'click', withActivePane(runStructuralReview));
  on('review-scope-select', 'change', withActivePane(refreshReviewScope));
  updateInertState();
  refreshFooter();

  const generation = appState.workspaceGeneration;
  if (appState.workspaceDir !== '') void finishInterruptedReplace(appState.workspaceDir);
  const restore = (async () => {
    await pageActions.restoreSession();
    await pageActions.refreshDocumentList();
  })();
  recordRestore(generation, restore);
  holdUntilShown(restore);
  restore.then(
    () => {
      if (appState.workspaceGeneration === generation) showOnboarding();
    },
    (error) => {
      if (appState.workspaceGeneration !== generation) return;
      recordDiagnostic('workspace_failed', { errorClass: errorClassOf(error) });
      showStatus(`Could not restore the workspace: ${reasonOf(error)}`, true);
    },
  );

  void drainOpenUrls();
}

export function bootPage(): void {
  if (appState.workspaceDir !== '') {
    setRecentFiles(storedRecentFiles(appState.workspaceDir));
    buildShell();
  } else {
    showEmptyState();
  }
}
