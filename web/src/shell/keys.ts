/*
 * Window-wide keyboard shortcuts and the Esc order. Mod is Ctrl or Meta.
 *
 * Exported API
 *   handleGlobalKey(event)      the bubble-phase window key listener
 *   installGlobalKeys(target = window)
 *   handleEscape()              closes the topmost thing; true when something closed
 *   menuItemAllowed(id)         the same modal routing for menu items whose accelerator
 *                               is one of these keys (wired as the menu guard)
 *   isPaletteOpen(), isModalDialogOpen(), isBlockedByTopLayer()
 *   saveNow()                   Mod+S
 */
import { activePane, appState, neighbourPaneIndex } from '../state/app-state';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { showStatus } from '../foundation/status';
import { isOverlayOpen } from '../foundation/overlays';
import { keepKeysInEditor } from '../foundation/focus';
import { closePreferences, isPreferencesOpen, openPreferences } from '../prefs/preferences';
import { closeKeyboardReference, isKeyboardReferenceOpen, openKeyboardReference } from '../help/keyboard-reference';
import { closeProblemReport, isProblemReportOpen } from '../help/problem-report';
import { closeUpdateDialog, isUpdateDialogOpen } from '../help/updates';
import { closeFocusedReviewPanel, toggleSoundingBoard, toggleStructuralReview } from '../services/ai';
import { dismissOnboarding, isOnboardingOpen } from './onboarding';
import { cycleTypewriter, printPage, toggleReadModeOfActivePane } from './menu-actions';
import { reasonOf } from '../native/failure';
import { isPendingConflictError, pageActions } from '../services/page-actions';
import { openReplaceInWorkspace } from '../services/replace';

const byId = (id: string) => document.getElementById(id);

export function isPaletteOpen(): boolean {
  return pageActions.isPaletteOpen();
}

export function isModalDialogOpen(): boolean {
  return document.querySelector('#app > .settings-overlay.active') !== null;
}

/** A save-conflict dialog or Quick Capture takes every key itself. */
export function isBlockedByTopLayer(): boolean {
  return document.querySelector('.save-conflict-overlay') !== null || document.querySelector('.quick-capture-overlay.active') !== null;
}

function hasMod(e: KeyboardEvent): boolean {
  return e.ctrlKey || e.metaKey;
}

function togglePalette(): void {
  if (isPaletteOpen()) pageActions.closePalette();
  else pageActions.openPalette();
}

export async function saveNow(): Promise<void> {
  const pane = activePane();
  if (!pane || !pane.file || appState.workspaceDir === '') {
    showStatus('Open a file to save.');
    return;
  }
  // A conflict answered with Reload puts the disk version in the pane (a new
  // generation): the writer's text was not saved, and its own status says so.
  const generation = pane.saveGeneration;
  try {
    const result = await pageActions.flushPane(pane);
    if ((!result || !result.historyWarning) && pane.saveGeneration === generation) showStatus('Saved');
  } catch (error) {
    if (isPendingConflictError(error)) return;
    recordDiagnostic('save_failed', { errorClass: errorClassOf(error) });
    showStatus(`Save failed: ${reasonOf(error)}`, true);
  }
}

type Row = { test: (e: KeyboardEvent, key: string) => boolean; run: (e: KeyboardEvent) => void };

const ARROWS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);

function multiPane(): boolean {
  return appState.panes.length > 1 && activePane() !== null;
}

function activeIndex(): number {
  const pane = activePane();
  return pane ? appState.panes.indexOf(pane) : -1;
}

function moveTo(index: number): void {
  const target = appState.panes[index];
  if (!target) return;
  pageActions.setActivePane(target.id);
  pageActions.focusPane(target);
}

// Tried in order; the first match runs and ends the routing.
const FIRST_ROWS: Row[] = [
  { test: (e, k) => k === 'p' && !e.shiftKey, run: printPage },
  { test: (e, k) => k === 'e' && e.shiftKey, run: () => pageActions.toggleLocalHighlighting() },
  {
    test: (e, k) => k === 'r' && e.shiftKey,
    run: () => {
      const pane = activePane();
      if (pane) toggleStructuralReview(pane);
    },
  },
  { test: (e, k) => k === 'n' && e.shiftKey, run: () => pageActions.openNewDocumentDialog('new') },
  {
    test: (e) => e.key === 'n' && appState.workspaceDir !== '',
    run: () => pageActions.openNewDocumentDialog('active'),
  },
  { test: (e) => e.key === 'k' || e.key === 'o', run: togglePalette },
  { test: (_e, k) => k === 'j', run: toggleSoundingBoard },
  { test: (e) => e.key === ',', run: () => void openPreferences() },
  { test: (e, k) => k === 's' && !e.shiftKey, run: () => void saveNow() },
];

// Each one that matches runs; their conditions exclude each other.
const OTHER_ROWS: Row[] = [
  {
    test: (e) => (e.key === '\\' || e.code === 'Backslash' || e.key === 'Enter') && !e.shiftKey && !isPaletteOpen(),
    run: () => pageActions.mirrorActivePane(),
  },
  {
    test: (e) => e.key === 'w' && activePane() !== null,
    run: () => {
      const pane = activePane();
      if (pane && appState.panes.length > 1) void Promise.resolve(pageActions.closePane(pane.id)).catch(() => undefined);
    },
  },
  {
    test: (e) => /^[1-4]$/.test(e.key) && appState.panes.length >= Number(e.key),
    run: (e) => moveTo(Number(e.key) - 1),
  },
  {
    test: (e) => e.shiftKey && e.key === '{' && multiPane(),
    run: () => moveTo((activeIndex() - 1 + appState.panes.length) % appState.panes.length),
  },
  {
    test: (e) => e.shiftKey && e.key === '}' && multiPane(),
    run: () => moveTo((activeIndex() + 1) % appState.panes.length),
  },
  {
    test: (e) => e.altKey && !e.shiftKey && ARROWS.has(e.key) && multiPane(),
    run: (e) => {
      const next = neighbourPaneIndex(activeIndex(), appState.panes.length, e.key);
      if (next >= 0) moveTo(next);
    },
  },
  {
    test: (e) => e.altKey && e.shiftKey && ARROWS.has(e.key) && multiPane(),
    run: (e) => {
      const pane = activePane();
      const next = neighbourPaneIndex(activeIndex(), appState.panes.length, e.key);
      if (!pane || next < 0) return;
      pageActions.swapPanes(pane.id, appState.panes[next].id);
      const still = activePane();
      if (still) pageActions.focusPane(still);
    },
  },
  { test: (e, k) => k === 'e' && !e.shiftKey && activePane() !== null, run: toggleReadModeOfActivePane },
  { test: (e) => e.shiftKey && e.key === 'Enter' && activePane() !== null, run: () => pageActions.toggleZoom() },
  { test: (e, k) => e.shiftKey && k === 't', run: cycleTypewriter },
  { test: (e, k) => e.shiftKey && k === 'f', run: () => pageActions.toggleFocusMode() },
  { test: (e, k) => e.shiftKey && k === 'y', run: () => pageActions.openVersionHistory() },
  { test: (e, k) => e.shiftKey && k === 'h', run: () => openReplaceInWorkspace() },
  { test: (e) => e.key === '/' && !e.shiftKey, run: openKeyboardReference },
];

function isOpen(id: string): boolean {
  return isOverlayOpen(byId(id));
}

export function handleEscape(): boolean {
  if (isPaletteOpen()) pageActions.closePalette();
  else if (isOpen('history-overlay')) pageActions.closeVersionHistory();
  else if (isOpen('recently-deleted-overlay')) pageActions.closeRecentlyDeleted();
  else if (isKeyboardReferenceOpen()) closeKeyboardReference();
  else if (isProblemReportOpen()) closeProblemReport();
  else if (isUpdateDialogOpen()) closeUpdateDialog();
  else if (isOnboardingOpen()) dismissOnboarding();
  else if (isOpen('file-dialog-overlay')) pageActions.closeFileDialog();
  else if (isPreferencesOpen()) closePreferences();
  else return closeFocusedReviewPanel();
  return true;
}

export function handleGlobalKey(e: KeyboardEvent): void {
  const mod = hasMod(e);
  // Only Esc and Mod keys do anything here; a typed letter asks the page nothing.
  if (!mod && e.key !== 'Escape') return;
  if (e.defaultPrevented || isBlockedByTopLayer()) return;
  if (isPaletteOpen()) {
    if (mod && (e.key.toLowerCase() === 'k' || e.key.toLowerCase() === 'o')) {
      e.preventDefault();
      pageActions.closePalette();
      return;
    }
    if (e.key !== 'Escape') return;
  }
  if (isModalDialogOpen() && e.key !== 'Escape') return;

  if (e.key === 'Escape') {
    if (handleEscape()) e.preventDefault();
    return;
  }
  if (!mod) return;
  const key = e.key.toLowerCase();
  for (const row of FIRST_ROWS) {
    if (row.test(e, key)) {
      e.preventDefault();
      row.run(e);
      return;
    }
  }
  for (const row of OTHER_ROWS) {
    if (row.test(e, key)) {
      e.preventDefault();
      row.run(e);
    }
  }
}

// Menu items whose accelerator is a global key: a choice that reaches the page as a menu
// event must do what the key would do in the same situation.
const ACCELERATED = new Set([
  'preferences',
  'new_file',
  'open_file',
  'new_file_alongside',
  'print',
  'replace_in_workspace',
  'palette',
  'read_mode',
  'focus_mode',
  'typewriter',
  'history',
  'keyboard_reference',
]);

export function menuItemAllowed(id: string): boolean {
  if (isBlockedByTopLayer()) return false;
  if (!ACCELERATED.has(id)) return true;
  if (isPaletteOpen()) {
    if (id === 'palette' || id === 'open_file') pageActions.closePalette();
    return false;
  }
  if (isModalDialogOpen()) return false;
  if (id === 'new_file' && appState.workspaceDir === '') return false;
  if (id === 'read_mode' && activePane() === null) return false;
  if (id === 'palette' || id === 'open_file') {
    // Ctrl+K / Ctrl+O toggle the palette; it is closed here (checked above).
    return true;
  }
  return true;
}

export function installGlobalKeys(target: Pick<Window, 'addEventListener'> = window): void {
  target.addEventListener('keydown', handleGlobalKey as EventListener);
  keepKeysInEditor(target);
}
