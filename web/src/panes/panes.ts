// web/src/panes: the editor panes and their documents: opening, saving, save conflicts,
// images dropped in.

import { closeHoverTooltips } from '@codemirror/view';
import { activePane, appState, setActivePaneId, setPanes, setZoomedPaneId, type Pane } from '../state/app-state';
import { refreshFooter } from '../footer/footer';
import { showStatus, removeAlert } from '../foundation/status';
import { canTakeFocusBack, isDialogOpen } from '../foundation/focus';
import { recordDiagnostic } from '../foundation/diagnostics';
import { slot, use } from '../foundation/registry';
import { renderPane } from '../editor/render-pane';
import { editorSeams } from '../editor/seams';
import { applyTypewriterClass } from '../editor/modes';
import { stopReadingOtherPane } from '../progress/read-aloud';
import {
  cancelSessionRestore, isRestoringSession, saveSession, setRestoringSession, userScrolled,
} from '../session/session';
import { announceContextChange } from './context';
import { createPaneRecord } from './pane-record';
import { cancelAutosave, flushPane, isSaveConflictPending } from './saving';
import { otherPreviews } from './references';
import { reasonOf } from '../native/failure';

export const MAX_PANES = 4;

// What a drop on a pane does (files and images are imported); handed in at start.
export const paneDropSlot = slot<(pane: Pane, event: DragEvent) => void>('panes.drop');

const INTERACTIVE_TAGS = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'SUMMARY', 'LABEL']);
const INTERACTIVE_ROLES = new Set([
  'button', 'link', 'checkbox', 'radio', 'switch', 'textbox', 'combobox', 'listbox', 'option', 'slider',
  'spinbutton', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'tab', 'treeitem', 'gridcell',
]);

function isPlainContent(target: Element, view: Element): boolean {
  for (let el: Element | null = target; el && el !== view.parentElement; el = el.parentElement) {
    if (INTERACTIVE_TAGS.has(el.tagName.toUpperCase())) return false;
    if (el.hasAttribute('tabindex') && el !== view) return false;
    if (el.hasAttribute('contenteditable')) return false;
    const role = el.getAttribute('role');
    if (role && INTERACTIVE_ROLES.has(role)) return false;
    if (el === view) return true;
  }
  return false;
}

export function reportPaneFailure(prefix: string, failure: unknown): void {
  recordDiagnostic('pane_failed');
  showStatus(`${prefix}: ${reasonOf(failure)}`, true);
}

function container(): HTMLElement | null {
  return document.getElementById('editor-container');
}

export function createPane(): Pane | undefined {
  if (appState.panes.length >= MAX_PANES) return undefined;
  const el = document.createElement('div');
  el.className = 'editor-pane pane-wrapper';
  // Each pane lays itself out alone: typing in one editor does not make the
  // web view lay out a long rendered reference in the next pane again.
  el.style.contain = 'content';
  const pane = createPaneRecord(el);
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'pane-close';
  close.textContent = '✕';
  close.setAttribute('aria-label', 'Close pane');
  close.addEventListener('click', (event) => {
    event.stopPropagation();
    void closePane(pane.id);
  });
  el.appendChild(close);
  el.addEventListener('mousedown', (event) => {
    if (pane.disposed) return;
    if (appState.activePaneId !== pane.id) {
      setActivePane(pane.id);
      refreshFooter();
    }
    if (pane.preview && event.target instanceof Element) {
      const view = el.querySelector('.markdown-preview');
      if (event.target === el || (view && view.contains(event.target) && isPlainContent(event.target, view))) {
        focusPane(pane);
      }
    }
  });
  el.addEventListener('dragover', (event) => event.preventDefault(), true);
  el.addEventListener('drop', (event) => use(paneDropSlot)(pane, event), true);
  container()?.appendChild(el);
  setPanes([...appState.panes, pane]);
  setActivePane(pane.id);
  updatePaneGrid();
  renderPane(pane, true);
  refreshFooter();
  saveSession();
  if (!isRestoringSession()) {
    setTimeout(() => {
      if (!pane.disposed && !pane.preview && appState.activePaneId === pane.id) pane.view?.focus();
    }, 10);
  }
  return pane;
}

export function setActivePane(id: string): void {
  setActivePaneId(id);
  stopReadingOtherPane(id);
  for (const p of appState.panes) p.el.classList.toggle('active', p.id === id);
  refreshFooter();
  const pane = appState.panes.find((p) => p.id === id);
  if (pane && editorSeams.isReviewOpenFor(pane)) editorSeams.showReviewFor(pane);
  else editorSeams.hideReviewPanel();
  saveSession();
  announceContextChange();
}

export function focusPane(pane: Pane | null | undefined): void {
  if (!pane || pane.closing || pane.disposed) return;
  if (pane.view) {
    pane.view.focus();
    return;
  }
  const view = pane.el.querySelector<HTMLElement>('.markdown-preview');
  if (!view) return;
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && focused !== view && (focused.isContentEditable
    || focused instanceof HTMLInputElement || focused instanceof HTMLTextAreaElement)) {
    focused.blur();
  }
  const selection = document.getSelection();
  if (selection && selection.rangeCount > 0 && !view.contains(selection.anchorNode)) selection.removeAllRanges();
  view.focus();
}

export function updatePaneGrid(): void {
  const el = container();
  if (!el) return;
  el.classList.remove('grid-1', 'grid-2', 'grid-3', 'grid-4');
  el.classList.add('editor-wrapper', 'visible');
  const count = Math.min(Math.max(appState.panes.length, 1), MAX_PANES);
  el.classList.add(`grid-${count}`);
  // A stored typewriter position takes effect in a freshly built shell.
  applyTypewriterClass();
}

export function swapPanes(idA: string, idB: string): void {
  const list = [...appState.panes];
  const a = list.findIndex((p) => p.id === idA);
  const b = list.findIndex((p) => p.id === idB);
  if (a < 0 || b < 0 || a === b) return;
  [list[a], list[b]] = [list[b], list[a]];
  setPanes(list);
  const el = container();
  if (el) for (const p of list) el.appendChild(p.el);
  saveSession();
}

export function toggleZoom(): void {
  if (appState.activePaneId === null) return;
  setZoomedPaneId(appState.zoomedPaneId !== null ? null : appState.activePaneId);
  for (const p of appState.panes) {
    p.el.classList.toggle('zoomed', p.id === appState.zoomedPaneId);
    // A hover tooltip belongs to the text under the pointer; the zoom moves or
    // covers that text, so the tooltip would stay over the wrong pane.
    if (p.view && !p.disposed) p.view.dispatch({ effects: closeHoverTooltips });
  }
  focusPane(activePane());
}

export function mirrorActivePane(): Pane | undefined {
  const source = activePane();
  if (!source || source.file === null || source.closing || source.disposed) {
    showStatus('Open a document before creating a read-only reference.');
    return undefined;
  }
  if (appState.panes.length >= MAX_PANES) {
    showStatus('All four panes are open. Close a pane before creating a reference.');
    return undefined;
  }
  const pane = createPane();
  if (!pane) return undefined;
  pane.preview = true;
  pane.file = source.file;
  pane.revision = source.revision;
  pane.saveGeneration = source.saveGeneration;
  pane.content = source.content;
  pane.wordCount = source.wordCount;
  renderPane(pane, true);
  refreshFooter();
  saveSession();
  showStatus('Opened a read-only reference. Edit the original document in its writing pane.');
  return pane;
}

// Applies a user's scroll of an editor to the rendered references of the
// same document, in proportion.
export function syncReferenceScroll(pane: Pane): void {
  const scroller = pane.view?.scrollDOM;
  if (!scroller || !userScrolled(pane)) return;
  const range = scroller.scrollHeight - scroller.clientHeight;
  if (range <= 0) return;
  const ratio = scroller.scrollTop / range;
  for (const p of otherPreviews(pane)) {
    const view = p.el.querySelector<HTMLElement>('.markdown-preview');
    if (view) view.scrollTop = ratio * (view.scrollHeight - view.clientHeight);
  }
}

export function beginClosingPane(pane: Pane): void {
  cancelAutosave(pane);
  editorSeams.abortGhostText(pane);
  pane.closing = true;
  pane.view?.destroy();
  pane.view = null;
}

export function cancelClosingPane(pane: Pane): void {
  pane.closing = false;
  if (!pane.disposed) renderPane(pane, true);
}

export function disposePane(pane: Pane): void {
  pane.disposed = true;
  pane.closing = true;
  cancelAutosave(pane);
  pane.view?.destroy();
  pane.view = null;
  removeAlert('save-conflict:' + pane.id);
  editorSeams.closeReviewFor(pane, true);
  pane.el.remove();
  setPanes(appState.panes.filter((p) => p !== pane));
  if (appState.zoomedPaneId === pane.id) setZoomedPaneId(null);
}

export async function closePane(id: string): Promise<void> {
  if (appState.panes.length < 2) return;
  const pane = appState.panes.find((p) => p.id === id);
  if (!pane || pane.closing || pane.disposed) return;
  beginClosingPane(pane);
  try {
    await flushPane(pane);
  } catch (failure) {
    cancelClosingPane(pane);
    if (!isSaveConflictPending(failure)) reportPaneFailure('Could not close pane because saving failed', failure);
    return;
  }
  const wasActive = appState.activePaneId === pane.id;
  disposePane(pane);
  if (wasActive && appState.panes[0]) setActivePane(appState.panes[0].id);
  updatePaneGrid();
  refreshFooter();
  saveSession();
}

/**
 * Closes a split opened for a document that then could not be created or
 * opened, so a failed attempt leaves no empty pane, and makes the pane that
 * was active before active again. A split that shows a document stays.
 */
export async function closeUnusedSplit(split: Pane, activeBefore: string | null): Promise<void> {
  if (split.file !== null) return;
  await closePane(split.id);
  if (activeBefore !== null && appState.panes.some((p) => p.id === activeBefore)) setActivePane(activeBefore);
}

export async function closePanesOfDocument(name: string): Promise<Pane[]> {
  const panes = appState.panes.filter((p) => !p.disposed && p.file === name);
  for (const p of panes) beginClosingPane(p);
  await Promise.all(panes.map((p) => (p.savePromise ?? Promise.resolve()).catch(() => undefined)));
  return panes;
}

export function reopenPanes(panes: readonly Pane[]): void {
  for (const p of panes) cancelClosingPane(p);
}

export function disposePanes(panes: readonly Pane[]): void {
  for (const p of panes) disposePane(p);
  if (appState.panes.length === 0) {
    createPane();
  } else if (!appState.panes.some((p) => p.id === appState.activePaneId)) {
    setActivePane(appState.panes[0].id);
  }
  updatePaneGrid();
  refreshFooter();
  saveSession();
  // The focus was in a pane that is gone: it goes to the pane now active.
  if (!isDialogOpen() && !canTakeFocusBack(document.activeElement)) focusPane(activePane());
}

export async function closeAllPanes(): Promise<void> {
  saveSession();
  cancelSessionRestore();
  const panes = appState.panes.filter((p) => !p.disposed);
  for (const p of panes) beginClosingPane(p);
  const results = await Promise.allSettled(panes.map((p) => flushPane(p)));
  const failed = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
  if (failed) {
    setRestoringSession(false);
    for (const p of panes) cancelClosingPane(p);
    throw failed.reason;
  }
  for (const p of panes) disposePane(p);
  setActivePaneId(null);
  setRestoringSession(false);
  announceContextChange();
}

// Used by the session restore for a pane whose document could not be shown.
export function destroyPane(pane: Pane): void {
  pane.view?.destroy();
  pane.view = null;
  pane.disposed = true;
  pane.el.remove();
  setPanes(appState.panes.filter((p) => p !== pane));
}
