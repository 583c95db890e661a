import type { Text } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

// Front matter is a leading "---" line closed by the next "---" or "..." line.
// Gives the line number of the closing line, Infinity while it is still
// open, or 0 when the document has no front matter.
export function frontMatterEndLine(doc: Text): number {
  if (doc.lines < 2) return 0;
  if (doc.line(1).text.trimEnd() !== '---') return 0;
  for (let n = 2; n <= doc.lines; n++) {
    const t = doc.line(n).text.trimEnd();
    if (t === '---' || t === '...') return n;
  }
  return Infinity;
}

export function isInFrontMatter(doc: Text, pos: number): boolean {
  const end = frontMatterEndLine(doc);
  if (end === 0) return false;
  const line = doc.lineAt(pos).number;
  return end === Infinity ? line >= 2 : line <= end;
}

const isClosingLine = (text: string) => {
  const t = text.trimEnd();
  return t === '---' || t === '...';
};

// The length of a closed leading front-matter block, up to the end of its
// closing line; 0 without one. A block that is never closed is prose, as the
// folder's scan reads it, so a chapter that opens with a rule keeps its count.
export function frontMatterLength(text: string): number {
  let end = text.indexOf('\n');
  if (end < 0 || text.slice(0, end).trimEnd() !== '---') return 0;
  while (end < text.length) {
    const start = end + 1;
    end = text.indexOf('\n', start);
    if (end < 0) end = text.length;
    if (isClosingLine(text.slice(start, end))) return end;
  }
  return 0;
}

function frontMatterDocLength(doc: Text): number {
  if (doc.lines < 2 || doc.line(1).text.trimEnd() !== '---') return 0;
  let pos = doc.line(1).length + 1;
  const lines = doc.iterLines(2);
  for (let next = lines.next(); !next.done; next = lines.next()) {
    pos += next.value.length;
    if (isClosingLine(next.value)) return pos;
    pos += 1;
  }
  return 0;
}

const countRuns = (text: string) => text.split(/\s+/).filter((piece) => piece !== '').length;

/** The words a document's word count shows: its text without the front matter. */
export function countDocumentWords(text: string): number {
  return countRuns(text.slice(frontMatterLength(text)));
}

/** The words inside a document's front matter (its delimiter lines included). */
export function frontMatterWords(doc: Text): number {
  const length = frontMatterDocLength(doc);
  return length === 0 ? 0 : countRuns(doc.sliceString(0, length));
}

// Return copies the indentation of a nested key ("  entity: character") onto
// the next line; a "---" or "..." typed there is the block's closing line, and
// an indented one would silently leave the block open.
export const frontMatterClosingInput = EditorView.inputHandler.of((view, from, to, text) => {
  if (text !== '-' && text !== '.') return false;
  const { state } = view;
  if (state.selection.ranges.length !== 1 || from !== to) return false;
  const line = state.doc.lineAt(from);
  const before = line.text.slice(0, from - line.from);
  const marker = text.repeat(3);
  if (!/^[ \t]+$/.test(before.slice(0, -2)) || !before.endsWith(text.repeat(2))) return false;
  if (line.text.slice(from - line.from).trim() !== '') return false;
  if (line.number < 2 || frontMatterEndLine(state.doc) < line.number) return false;
  view.dispatch({
    changes: { from: line.from, to: line.to, insert: marker },
    selection: { anchor: line.from + marker.length },
    userEvent: 'input.type',
    scrollIntoView: true,
  });
  return true;
});
