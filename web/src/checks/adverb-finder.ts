/*
 * Adverbs of a text, found by an English part-of-speech library. Run by the
 * program (adverb-program.ts), and in the page where there is no program.
 *
 * Exported API
 *   findAdverbs(text)       [start, end) ranges in UTF-16 units of the text
 */
// The tagging build: the full one adds phrase and coreference passes to every
// parse, which adverbs do not need, and tags the same words.
import nlp from 'compromise/two';

interface OffsetRow {
  offset?: { start?: unknown; length?: unknown };
}

export function findAdverbs(text: string): [number, number][] {
  const rows = nlp(text).match('#Adverb').json({ offset: true }) as OffsetRow[];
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
