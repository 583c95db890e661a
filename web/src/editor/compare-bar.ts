import type { Extension } from '@codemirror/state';
import { EditorView, keymap, showPanel } from '@codemirror/view';
import { slot, use } from '../foundation/registry';
import type { Pane } from '../state/app-state';

// The text each pane's editor is compared with while it shows a comparison; the
// version history and the save-conflict flow start and end it, the editor draws it.
const comparisons = new WeakMap<Pane, string>();

export const isComparing = (pane: Pane): boolean => comparisons.has(pane);
export const comparedText = (pane: Pane): string | null => comparisons.get(pane) ?? null;

export function compareWith(pane: Pane, original: string): void {
  comparisons.set(pane, original);
}

export function stopComparing(pane: Pane): void {
  comparisons.delete(pane);
}

// A comparison (with a saved version, the last save or the disk) says so above
// the text and has its own way out: "Done comparing" or Escape. What ending it
// does belongs to the comparison's owner, wired in web/src/wiring.ts.
export const comparisonEndSlot = slot<(view: EditorView) => void>('editor.endComparison');

// The view may be rebuilt by the end: that waits until the key or click that
// asked for it has been handled.
const end = (view: EditorView) => queueMicrotask(() => use(comparisonEndSlot)(view));

export const COMPARE_TEXT = 'Comparing with another version of this document.';
export const DONE_COMPARING = 'Done comparing';

function bar(view: EditorView) {
  const dom = document.createElement('div');
  dom.className = 'cm-compare-bar';
  dom.setAttribute('role', 'status');
  const text = document.createElement('span');
  text.className = 'cm-compare-text';
  text.textContent = COMPARE_TEXT;
  const done = document.createElement('button');
  done.type = 'button';
  done.className = 'cm-compare-done';
  done.textContent = DONE_COMPARING;
  done.addEventListener('click', () => end(view));
  dom.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    end(view);
  });
  dom.append(text, done);
  return { dom, top: true };
}

export const compareBar: Extension = [
  showPanel.of(bar),
  keymap.of([{ key: 'Escape', run: (view) => (end(view), true) }]),
];
