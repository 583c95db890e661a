import type { EditorView } from '@codemirror/view';

// Keeps the caret's line at the typewriter height: the content's top padding
// (--tw-focus) puts the line there once the scroller's top is the line's
// middle.
export function applyTypewriterScroll(view: EditorView, immediate: boolean): void {
  view.requestMeasure({
    key: 'mossquill-typewriter',
    read: (v) => {
      const block = v.lineBlockAt(v.state.selection.main.head);
      return block.top + block.height / 2;
    },
    write: (top, v) => {
      v.scrollDOM.scrollTo({ top, behavior: immediate ? 'auto' : 'smooth' });
    },
  });
}
