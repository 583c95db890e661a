import type { Extension } from '@codemirror/state';
import type { EditorView, ViewUpdate } from '@codemirror/view';
import type { Pane } from '../state/app-state';
import { groupView, slotGroup } from '../foundation/registry';

// What the editor takes from the writing checks, AI assistance, Structural
// Review and the proposal inbox, provided by web/src/wiring.ts; using a part
// nobody provided throws with its name ("editor.ghostTextField").
export interface EditorSeams {
  // AI assistance: ghost text, the unblocker.
  ghostTextField: Extension;
  ghostTextTab: Extension;
  clearGhostText(pane: Pane): void;
  abortGhostText(pane: Pane): void;
  startUnblocker(pane: Pane, position: number): void;
  // Structural Review.
  isReviewOpenFor(pane: Pane): boolean;
  critiqueExtensions: Extension;
  critiqueMarksChanged(update: ViewUpdate): boolean;
  refreshReviewList(pane: Pane): void;
  refreshReviewScope(pane: Pane): void;
  closeReviewFor(pane: Pane, close: boolean): void;
  showReviewFor(pane: Pane): void;
  hideReviewPanel(): void;
  // Proposal inbox.
  inboxOutcomeListener: Extension;
  // Local writing checks.
  localChecks(): Extension;
  loadSpellingDictionary(): Promise<void>;
  refreshSpelling(view: EditorView): void;
  addWordAtCaret(view: EditorView): boolean;
}

export const editorSeamSlots = slotGroup<EditorSeams>('editor', {
  ghostTextField: true,
  ghostTextTab: true,
  clearGhostText: true,
  abortGhostText: true,
  startUnblocker: true,
  isReviewOpenFor: true,
  critiqueExtensions: true,
  critiqueMarksChanged: true,
  refreshReviewList: true,
  refreshReviewScope: true,
  closeReviewFor: true,
  showReviewFor: true,
  hideReviewPanel: true,
  inboxOutcomeListener: true,
  localChecks: true,
  loadSpellingDictionary: true,
  refreshSpelling: true,
  addWordAtCaret: true,
});

export const editorSeams: Readonly<EditorSeams> = groupView(editorSeamSlots);
