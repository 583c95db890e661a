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

// A wiki link "[[Name]]" parses as a one-bracket link inside brackets: its
// marks are the doubled brackets, hidden together, so that no lone "[" or "]"
// is left on screen. Gives the whole link's range, or null for other links.
function wikiLinkRange(view: EditorView, link: SyntaxNode | null): [number, number] | null {
  if (!link || link.name !== 'Link' || link.from < 1) return null;
  const doc = view.state.doc;
  if (doc.sliceString(link.from - 1, link.from + 1) !== '[[' || doc.sliceString(link.to - 1, link.to + 1) !== ']]') return null;
  return [link.from - 1, link.to + 1];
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
        const wiki = node.name === 'LinkMark' ? wikiLinkRange(view, parent) : null;
        if (wiki) {
          if (wiki[0] <= caret && caret <= wiki[1]) return;
          const [a, b] = node.from === parent!.from ? [Math.max(wiki[0], previousEnd), node.to] : [Math.max(node.from, previousEnd), wiki[1]];
          if (b <= a) return;
          builder.add(a, b, hidden);
          previousEnd = b;
          return;
        }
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
