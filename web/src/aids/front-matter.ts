import type { Text } from '@codemirror/state';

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
