// Editors in the test document for the writing-check marks: mounted with the
// extensions under test, read back as the texts a mark field covers, and all
// destroyed after each test.
import { EditorState, type Extension, type StateField } from '@codemirror/state';
import { type DecorationSet, EditorView } from '@codemirror/view';

let mounted: EditorView[] = [];

export function mountView(doc: string, extensions: Extension): EditorView {
  const parent = document.createElement('div');
  document.body.appendChild(parent);
  const view = new EditorView({ state: EditorState.create({ doc, extensions }), parent });
  mounted.push(view);
  return view;
}

export function destroyViews(): void {
  for (const view of mounted) view.destroy();
  mounted = [];
}

export function markedTexts(view: EditorView, field: StateField<DecorationSet>): string[] {
  const out: string[] = [];
  view.state.field(field).between(0, view.state.doc.length, (from, to) => {
    out.push(view.state.doc.sliceString(from, to));
  });
  return out;
}

export const tick = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));
