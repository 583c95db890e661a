import { RangeSetBuilder } from '@codemirror/state';
import { Decoration, type DecorationSet, type EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { syntaxTree } from '@codemirror/language';
import type { SyntaxNode } from '@lezer/common';
import { appState } from '../state/app-state';
import { cleanModeRefresh } from '../foundation/editor-annotations';

const hidden = Decoration.replace({});
const HEADING = /^ATXHeading[1-6]$/;

function isCandidate(name: string): boolean {
  return (name.endsWith('Mark') && name !== 'ListMark') || name === 'Escape' || name === 'TaskMarker';
}

// The range a candidate hides, before overlap trimming.
function hiddenRange(view: EditorView, node: SyntaxNode, previousEnd: number): [number, number] {
  const doc = view.state.doc;
  let from = node.from;
  let to = node.to;
  if (node.name === 'Escape') {
    to = Math.min(from + 1, node.to);
  } else if (node.name === 'TaskMarker') {
    const next = doc.sliceString(to, to + 1);
    if (next === ' ' || next === '\t') to += 1;
  } else if (node.name === 'HeaderMark' && node.parent && HEADING.test(node.parent.name)) {
    const heading = node.parent;
    if (node.from === heading.from) {
      while (to < heading.to && /[ \t]/.test(doc.sliceString(to, to + 1))) to++;
    } else {
      const floor = Math.max(heading.from, previousEnd);
      while (from > floor && /[ \t]/.test(doc.sliceString(from - 1, from))) from--;
    }
  }
  return [Math.max(from, previousEnd), to];
}

export function buildCleanModeMarks(view: EditorView): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  if (!appState.cleanMode) return builder.finish();
  const caret = view.state.selection.main.head;
  const tree = syntaxTree(view.state);
  let previousEnd = 0;
  for (const { from, to } of view.visibleRanges) {
    tree.iterate({
      from,
      to,
      enter: (ref) => {
        if (!isCandidate(ref.name)) return;
        const node = ref.node;
        const parent = node.parent;
        if (parent && parent.from <= caret && caret <= parent.to) return;
        const [a, b] = hiddenRange(view, node, previousEnd);
        if (b <= a) return;
        builder.add(a, b, hidden);
        previousEnd = b;
      },
    });
  }
  return builder.finish();
}

export const cleanModeMarks = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;
    constructor(view: EditorView) {
      this.decorations = buildCleanModeMarks(view);
    }
    update(update: ViewUpdate) {
      const refresh = update.transactions.some((tr) => tr.annotation(cleanModeRefresh));
      if (update.docChanged || update.selectionSet || update.viewportChanged || refresh
        || syntaxTree(update.startState) !== syntaxTree(update.state)) {
        this.decorations = buildCleanModeMarks(update.view);
      }
    }
  },
  { decorations: (p) => p.decorations },
);
