import type { Extension } from '@codemirror/state';
import type { EditorView, ViewUpdate } from '@codemirror/view';
import type { Pane } from '../state/app-state';

// What the editor takes from the writing checks, AI assistance, Structural
// Review and the proposal inbox, handed in by web/src/wiring.ts; a part nobody
// registered is simply left out.
export interface EditorSeams {
  // AI assistance: ghost text, the unblocker.
  ghostTextField: Extension;
  ghostTextTab: Extension;
  clearGhostText(pane: Pane): void;
  startUnblocker(pane: Pane, position: number): void;
  // Structural Review.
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
  setGrammarHooks(hooks: {
    paneFor: (view: EditorView) => { id: string; file: string | null } | null;
    notify: (text: string) => void;
  }): void;
}

const registered: Partial<EditorSeams> = {};

export const editorSeams: Readonly<Partial<EditorSeams>> = registered;

type GrammarHooks = Parameters<EditorSeams['setGrammarHooks']>[0];
let grammarHooks: GrammarHooks | null = null;

export function registerEditorSeams(parts: Partial<EditorSeams>): void {
  Object.assign(registered, parts);
  if (parts.setGrammarHooks && grammarHooks) parts.setGrammarHooks(grammarHooks);
}

// The pane module's hooks for the grammar session, handed over whenever the
// checks register, before or after the panes.
export function provideGrammarHooks(hooks: GrammarHooks): void {
  grammarHooks = hooks;
  registered.setGrammarHooks?.(hooks);
}
