/*
 * Adverb marks of the visible lines, found by an English part-of-speech
 * library, recomputed 300 ms after changes.
 *
 * Exported API
 *   findAdverbs(text)       [start, end) ranges in UTF-16 units of the text
 *   adverbExtensions()      state field + plugin
 */
import nlp from 'compromise';
import { StateEffect, StateField, type Extension } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';

interface OffsetRow {
  offset?: { start?: unknown; length?: unknown };
}

export function findAdverbs(text: string): [number, number][] {
  const rows = nlp(text).adverbs().json({ offset: true }) as OffsetRow[];
  const out: [number, number][] = [];
  for (const row of rows) {
    const start = row.offset?.start;
    const length = row.offset?.length;
    if (typeof start !== 'number' || typeof length !== 'number') continue;
    let end = start + length;
    // The library's span may carry the punctuation after the word.
    while (end > start && !/[\p{L}\p{N}]/u.test(text[end - 1])) end -= 1;
    if (end > start) out.push([start, end]);
  }
  return out;
}

const adverbMark = Decoration.mark({ class: 'cm-adverb' });
const setAdverbMarks = StateEffect.define<DecorationSet>();

export const adverbMarks = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(marks, tr) {
    let next = marks.map(tr.changes);
    for (const e of tr.effects) if (e.is(setAdverbMarks)) next = e.value;
    return next;
  },
  provide: (field) => EditorView.decorations.from(field),
});

function computeAdverbs(view: EditorView): DecorationSet {
  const ranges: [number, number][] = [];
  for (const { from, to } of view.visibleRanges) {
    const start = view.state.doc.lineAt(from).from;
    const end = view.state.doc.lineAt(to).to;
    for (const [s, e] of findAdverbs(view.state.doc.sliceString(start, end))) ranges.push([start + s, start + e]);
  }
  ranges.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return Decoration.set(ranges.map(([s, e]) => adverbMark.range(s, e)), true);
}

const adverbPlugin = ViewPlugin.fromClass(
  class {
    private timer: ReturnType<typeof setTimeout> | null = null;
    constructor(private readonly view: EditorView) {
      this.schedule(0);
    }
    update(update: ViewUpdate): void {
      if (update.docChanged || update.viewportChanged) this.schedule(300);
    }
    private schedule(delay: number): void {
      if (this.timer !== null) clearTimeout(this.timer);
      this.timer = setTimeout(() => {
        this.timer = null;
        this.view.dispatch({ effects: setAdverbMarks.of(computeAdverbs(this.view)) });
      }, delay);
    }
    destroy(): void {
      if (this.timer !== null) clearTimeout(this.timer);
      this.timer = null;
    }
  },
);

export function adverbExtensions(): Extension {
  return [adverbMarks, adverbPlugin];
}
