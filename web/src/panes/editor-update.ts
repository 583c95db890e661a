import type { ViewUpdate } from '@codemirror/view';
import { appState, type Pane } from '../state/app-state';
import { refreshFooter } from '../footer/footer';
import { editorSeams } from '../editor/seams';
import { aiInsertion } from '../foundation/editor-annotations';
import { applyTypewriterScroll } from '../editor/typewriter';
import { addNetWords } from '../progress/daily-progress';
import { addSprintWords } from '../progress/writing-sprint';
import { isRestoringSession, scheduleSessionSave } from '../session/session';
import { announceContextChange } from './context';
import { scheduleAutosave } from './saving';
import { copyContentToPreviews } from './references';
import { setPaneDocument } from './pane-record';
import { documentWordDelta } from './word-delta';

const GHOST_DELAY_MS = 10;
// The footer recounts the active document; it follows the typing once the
// writer pauses so that no keystroke pays for the whole text.
const FOOTER_DELAY_MS = 250;
let footerTimer: ReturnType<typeof setTimeout> | null = null;

function refreshFooterSoon(): void {
  if (footerTimer !== null) clearTimeout(footerTimer);
  footerTimer = setTimeout(() => {
    footerTimer = null;
    // The page may be gone by the time the pause ends (a closing window, a
    // finished test environment).
    if (typeof document !== 'undefined') refreshFooter();
  }, FOOTER_DELAY_MS);
}

function later(pane: Pane, action: (pane: Pane) => void): void {
  setTimeout(() => {
    if (!pane.disposed) action(pane);
  }, GHOST_DELAY_MS);
}

export function onEditorUpdate(update: ViewUpdate, pane: Pane): void {
  const textChanged = update.docChanged;
  const selectionChanged = update.selectionSet;
  if (textChanged || selectionChanged) scheduleSessionSave();
  if (!textChanged && selectionChanged) announceContextChange();
  const aiInserted = update.transactions.some((tr) => tr.annotation(aiInsertion) === true);

  if (editorSeams.isReviewOpenFor(pane)) {
    if (editorSeams.critiqueMarksChanged(update)) editorSeams.refreshReviewList(pane);
    if (textChanged || selectionChanged || update.viewportChanged) editorSeams.refreshReviewScope(pane);
  }

  if (textChanged) {
    setPaneDocument(pane, update.state.doc);
    announceContextChange();
    const delta = documentWordDelta(update.startState.doc, update.state.doc, update.changes);
    // Most keys leave the count as it is; the day's and the sprint's totals
    // are read and written back through storage only when it moves.
    if (delta !== 0) {
      const now = Date.now();
      addNetWords(delta, now);
      addSprintWords(delta, now);
      pane.wordCount += delta;
    }
    if (appState.activePaneId === pane.id) refreshFooterSoon();
    scheduleAutosave(pane);
    copyContentToPreviews(pane, 'soon');
    if (!aiInserted) {
      const typed = update.transactions.some((tr) => tr.isUserEvent('input'));
      const head = update.state.selection.main.head;
      if (typed && head >= 3 && update.state.sliceDoc(head - 3, head) === '+++') {
        setTimeout(() => {
          if (!pane.disposed) editorSeams.startUnblocker(pane, head);
        }, GHOST_DELAY_MS);
      } else {
        later(pane, (p) => editorSeams.clearGhostText(p));
      }
    }
  } else if (selectionChanged) {
    later(pane, (p) => editorSeams.clearGhostText(p));
  }

  if (appState.typewriterPosition !== 0 && !isRestoringSession() && (textChanged || selectionChanged)) {
    applyTypewriterScroll(update.view, textChanged);
  }
}
