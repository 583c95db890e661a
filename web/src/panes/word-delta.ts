import type { ChangeSet, Text } from '@codemirror/state';
import { frontMatterWords } from '../aids/front-matter';

const isSpace = (ch: string) => /\s/.test(ch);

// Words are counted by where they start: a character that is no white space
// after one that is (or at the start). Outside an edit's range, before and
// after the change, the text and what precedes it are the same, except at
// the range's end, whose character now follows the new text; so the change
// of the count is that of the starts in [from, to] of each side, and no pass
// looks further than the edit, however long the run of letters around it.
function startsIn(doc: Text, from: number, to: number, counted: number): { starts: number; last: number } {
  const first = Math.max(from, counted + 1);
  const last = Math.min(to, doc.length - 1);
  if (first > last) return { starts: 0, last: counted };
  const text = doc.sliceString(Math.max(0, first - 1), last + 1);
  const offset = first > 0 ? 1 : 0;
  let starts = 0;
  for (let i = offset; i < text.length; i++) {
    if (!isSpace(text[i]) && (i === 0 || isSpace(text[i - 1]))) starts++;
  }
  return { starts, last };
}

// The change of the word count (runs of non-white-space) caused by `changes`,
// counting only the characters of the edits and one beside each: the whole
// text, or the whole run an edit falls in, is never read.
export function wordCountDelta(before: Text, after: Text, changes: ChangeSet): number {
  let delta = 0;
  // The last position counted on each side: ranges that touch share one.
  let countedA = -1;
  let countedB = -1;
  changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    const a = startsIn(before, fromA, toA, countedA);
    const b = startsIn(after, fromB, toB, countedB);
    countedA = a.last;
    countedB = b.last;
    delta += b.starts - a.starts;
  });
  return delta;
}

// The change of a document's shown word count: the front matter's words are
// never counted (in the pane nor in the day's total).
export function documentWordDelta(before: Text, after: Text, changes: ChangeSet): number {
  return wordCountDelta(before, after, changes) - (frontMatterWords(after) - frontMatterWords(before));
}
