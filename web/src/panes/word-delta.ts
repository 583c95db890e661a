import type { ChangeSet, Text } from '@codemirror/state';
import { frontMatterWords } from '../aids/front-matter';

const isSpace = (ch: string) => /\s/.test(ch);

function countWordsIn(doc: Text, from: number, to: number): number {
  let count = 0;
  let inWord = false;
  const text = doc.sliceString(from, to);
  for (let i = 0; i < text.length; i++) {
    const space = isSpace(text[i]);
    if (!space && !inWord) count++;
    inWord = !space;
  }
  return count;
}

function growLeft(doc: Text, pos: number): number {
  while (pos > 0 && !isSpace(doc.sliceString(pos - 1, pos))) pos--;
  return pos;
}

function growRight(doc: Text, pos: number): number {
  while (pos < doc.length && !isSpace(doc.sliceString(pos, pos + 1))) pos++;
  return pos;
}

// The change of the word count (runs of non-white-space) caused by `changes`,
// counting only the words around the edits: the whole text is never counted.
export function wordCountDelta(before: Text, after: Text, changes: ChangeSet): number {
  const regions: Array<[number, number, number, number]> = [];
  changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    const a0 = growLeft(before, fromA);
    const a1 = growRight(before, toA);
    const b0 = growLeft(after, fromB);
    const b1 = growRight(after, toB);
    // Regions that touch on either side are counted as one, so a word that
    // spans two edits is counted once.
    const last = regions[regions.length - 1];
    if (last && (a0 <= last[1] || b0 <= last[3])) {
      last[1] = Math.max(last[1], a1);
      last[3] = Math.max(last[3], b1);
    } else {
      regions.push([a0, a1, b0, b1]);
    }
  });
  let delta = 0;
  for (const [a0, a1, b0, b1] of regions) delta += countWordsIn(after, b0, b1) - countWordsIn(before, a0, a1);
  return delta;
}

// The change of a document's shown word count: the front matter's words are
// never counted (in the pane nor in the day's total).
export function documentWordDelta(before: Text, after: Text, changes: ChangeSet): number {
  return wordCountDelta(before, after, changes) - (frontMatterWords(after) - frontMatterWords(before));
}
