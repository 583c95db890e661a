/*
 * Ghost text and the "+++" unblocker: typing three plus signs right after some text asks
 * for a short continuation of what comes before the cursor and shows it in grey at the
 * cursor (a spinner while it loads), with the hint "Tab to accept, Esc to dismiss"; Tab takes
 * it, Esc or any other edit or cursor move drops it. A failure stays on screen as an alert
 * until the writer dismisses it or asks again.
 *
 * Exported API
 *   ghostTextField, ghostTextTab      editor extensions
 *   setGhost                          the effect {text, loading, pos}
 *   startUnblocker(pane, position), clearGhostText(pane)
 *   abortGhostText(pane)              a closing pane: the request stops, the editor is left alone
 *   ghostTextOf(pane)                 the continuation on show, null while none or loading
 *   joinContinuation(before, answer)   the shown and inserted text: one space between
 *   continueText(before, signal, config), CONTINUATION_PROMPT
 */
import { type Extension, StateEffect, StateField } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, keymap, WidgetType } from '@codemirror/view';
import { activePane, appState, type Pane } from '../state/app-state';
import { aiInsertion } from '../foundation/editor-annotations';
import { removeAlert, setAlert, showStatus } from '../foundation/status';
import { type AiConfig, CONSENT_DESCRIPTIONS, chatCompletion, isAbortError, loadAiConfig, requestAiConsent } from './client';
import { reasonOf } from '../native/failure';
import { errorDetail } from './sounding-board-controls';

export const GHOST_HINT = 'Tab to accept, Esc to dismiss';

/** The continuation as shown and inserted: one space after the text before it, none after a space or at a line start. */
export function joinContinuation(before: string, answer: string): string {
  const text = answer.trim();
  return before === '' || /\s$/.test(before) ? text : ' ' + text;
}

export interface GhostState {
  text: string | null;
  loading: boolean;
  pos: number;
}

export const setGhost = StateEffect.define<GhostState>();

// Each pane's continuation, kept here rather than on the pane: nothing else reads it.
interface PaneGhost extends GhostState {
  controller: AbortController | null;
}
const ghosts = new WeakMap<Pane, PaneGhost>();

function ghostOf(pane: Pane): PaneGhost {
  let ghost = ghosts.get(pane);
  if (!ghost) {
    ghost = { text: null, loading: false, pos: 0, controller: null };
    ghosts.set(pane, ghost);
  }
  return ghost;
}

export const ghostTextOf = (pane: Pane): string | null => ghosts.get(pane)?.text ?? null;

export function abortGhostText(pane: Pane): void {
  const ghost = ghosts.get(pane);
  if (!ghost) return;
  ghost.controller?.abort();
  ghost.controller = null;
}

class GhostWidget extends WidgetType {
  constructor(readonly text: string | null, readonly loading: boolean) {
    super();
  }
  eq(other: GhostWidget): boolean {
    return other.text === this.text && other.loading === this.loading;
  }
  toDOM(): HTMLElement {
    const span = document.createElement('span');
    span.className = 'ghost-text';
    if (this.loading) {
      const spinner = document.createElement('span');
      spinner.className = 'ghost-spinner';
      spinner.setAttribute('aria-label', 'Writing a continuation');
      for (let i = 0; i < 3; i += 1) spinner.appendChild(document.createElement('span'));
      span.appendChild(spinner);
      return span;
    }
    span.textContent = this.text ?? '';
    // Nothing else on screen says how to take the text.
    const widget = document.createElement('span');
    widget.className = 'ghost-widget';
    const hint = document.createElement('span');
    hint.className = 'ghost-hint';
    hint.textContent = GHOST_HINT;
    widget.append(span, hint);
    return widget;
  }
  ignoreEvent(): boolean {
    return true;
  }
}

export const ghostTextField = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(set, tr) {
    let next = set.map(tr.changes);
    for (const effect of tr.effects) {
      if (!effect.is(setGhost)) continue;
      const { text, loading, pos } = effect.value;
      if (text === null && !loading) next = Decoration.none;
      else {
        const at = Math.max(0, Math.min(pos, tr.state.doc.length));
        next = Decoration.set([Decoration.widget({ widget: new GhostWidget(text, loading), side: 1 }).range(at)]);
      }
    }
    return next;
  },
  provide: (field) => EditorView.decorations.from(field),
});

function paneOf(view: EditorView): Pane | undefined {
  return appState.panes.find((p) => p.view === view && !p.disposed);
}

function acceptGhost(view: EditorView): boolean {
  const pane = paneOf(view);
  const ghost = pane && ghosts.get(pane);
  if (!ghost || ghost.text === null || ghost.loading) return false;
  const text = ghost.text;
  const at = Math.min(ghost.pos, view.state.doc.length);
  ghost.text = null;
  ghost.controller = null;
  view.dispatch({
    changes: { from: at, insert: text },
    selection: { anchor: at + text.length },
    effects: setGhost.of({ text: null, loading: false, pos: 0 }),
    annotations: aiInsertion.of(true),
    userEvent: 'input.ai',
  });
  return true;
}

function dismissGhost(view: EditorView): boolean {
  const pane = paneOf(view);
  const ghost = pane && ghosts.get(pane);
  if (!pane || !ghost || (ghost.text === null && !ghost.loading)) return false;
  clearGhostText(pane);
  return true;
}

export const ghostTextTab: Extension = keymap.of([{ key: 'Tab', run: acceptGhost }, { key: 'Escape', run: dismissGhost }]);

export function clearGhostText(pane: Pane): void {
  const ghost = ghosts.get(pane);
  if (!ghost || (ghost.text === null && !ghost.loading)) return;
  ghost.controller?.abort();
  ghost.text = null;
  ghost.loading = false;
  ghost.controller = null;
  if (pane.view && !pane.disposed) pane.view.dispatch({ effects: setGhost.of({ text: null, loading: false, pos: 0 }) });
}

export const CONTINUATION_PROMPT = [
  'You are an AI co-writer embedded in a minimalist text editor. The user is stuck. Your job is to seamlessly continue their writing. ',
  'Rules:',
  '1. Match their tone, style, and formatting.',
  '2. Provide exactly 2 to 4 sentences (approx 50 words) to unblock them.',
  '3. OUTPUT ONLY THE CONTINUATION TEXT. NO conversational filler, no quotes, no explanations. Just the raw text that directly follows the user\'s input.',
].join('\n');

export function continueText(before: string, signal: AbortSignal, config: AiConfig): Promise<string> {
  return chatCompletion(CONTINUATION_PROMPT, before, signal, { maxOutputTokens: 256, config });
}

const CONTEXT_CHARS = 2000;
const consenting = new WeakSet<Pane>();

export async function startUnblocker(pane: Pane, position: number): Promise<void> {
  if (consenting.has(pane) || ghosts.get(pane)?.loading) return;
  const view = pane.view;
  if (!view) return;
  const state = view.state;
  if (position < 3 || position > state.doc.length || state.selection.main.head !== position
    || !state.selection.main.empty || state.sliceDoc(position - 3, position) !== '+++') return;
  const file = pane.file;
  const dir = appState.workspaceDir;
  const generation = appState.workspaceGeneration;
  const live = (): boolean => appState.panes.includes(pane) && !pane.disposed && !pane.closing && !pane.preview
    && pane.view === view && pane.file === file && appState.workspaceDir === dir
    && appState.workspaceGeneration === generation && activePane() === pane;
  const doc = state.doc;
  const selection = state.selection;
  const unchanged = (): boolean => live() && view.state.doc === doc && view.state.selection.eq(selection);

  consenting.add(pane);
  let config: AiConfig;
  try {
    config = await loadAiConfig();
    if (config.provider === 'disabled') {
      if (unchanged()) showStatus('AI is off. Choose a provider in Preferences.');
      return;
    }
    if (!unchanged()) return;
    if (!(await requestAiConsent('unblocker', CONSENT_DESCRIPTIONS.unblocker, config, unchanged))) return;
    if (!unchanged()) return;
  } catch (failure) {
    // The destination or the credential store could not be read: nothing was
    // sent, and the writer is told why rather than left waiting.
    if (unchanged()) setAlert('ghost-error:' + pane.id, `AI Error: ${reasonOf(failure)}`);
    return;
  } finally {
    consenting.delete(pane);
  }

  const start = position - 3;
  const errorId = 'ghost-error:' + pane.id;
  removeAlert(errorId);
  const controller = new AbortController();
  const ghost = ghostOf(pane);
  ghost.loading = true;
  ghost.text = null;
  ghost.pos = start;
  ghost.controller = controller;
  view.dispatch({
    changes: { from: start, to: position },
    selection: { anchor: start },
    effects: setGhost.of({ text: null, loading: true, pos: start }),
    annotations: aiInsertion.of(true),
  });
  const afterDoc = view.state.doc;
  const afterSelection = view.state.selection;
  const before = afterDoc.sliceString(Math.max(0, start - CONTEXT_CHARS), start);
  const current = (): boolean => live() && view.state.doc === afterDoc && view.state.selection.eq(afterSelection)
    && ghost.controller === controller && !controller.signal.aborted && ghost.loading;
  try {
    const answer = await continueText(before, controller.signal, config);
    if (!current()) return;
    ghost.loading = false;
    ghost.text = joinContinuation(afterDoc.sliceString(afterDoc.lineAt(start).from, start), answer);
    view.dispatch({ effects: setGhost.of({ text: ghost.text, loading: false, pos: start }) });
  } catch (error) {
    if (isAbortError(error) || !live() || ghost.controller !== controller) return;
    console.error('The continuation failed', error);
    const message = error instanceof Error ? error.message : '';
    // The "+++" is gone by now: the reason stays until the writer dismisses it
    // or asks again, rather than the status line's two seconds.
    // The provider's own words, without the client's "Request Failed:" lead-in.
    const detail = errorDetail(message);
    setAlert(errorId, `AI Error: ${detail === '' ? 'Failed to generate text' : detail}`);
    clearGhostText(pane);
  }
}
