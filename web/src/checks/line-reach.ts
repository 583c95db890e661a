/*
 * How far the per-edit checks look beyond the visible text for the edges of
 * its lines. A check that widens what it reads to whole lines pays for the
 * whole line; in a paragraph of two million letters without a space that is
 * the whole document at every pause. The widening stops `LINE_REACH` units
 * from the visible text: at the white space nearest the reach, so that a word
 * is read whole whenever one fits, or at the visible edge when the run of
 * letters goes on further (no word is that long).
 *
 * Exported API
 *   LINE_REACH                 the bound, in UTF-16 units on either side
 *   widenToLines(doc, from, to, reach?)  [from, to) widened to its lines within the bound;
 *                              `whole` says whether both line edges were reached
 */
import type { Text } from '@codemirror/state';

export const LINE_REACH = 2000;

const SPACE = /\s/;

export function widenToLines(
  doc: Text,
  from: number,
  to: number,
  reach = LINE_REACH,
): { from: number; to: number; whole: boolean } {
  const first = doc.lineAt(from);
  let start = first.from;
  if (from - first.from > reach) {
    const before = doc.sliceString(from - reach, from);
    let i = 0;
    while (i < before.length && !SPACE.test(before[i])) i++;
    start = i < before.length ? from - reach + i + 1 : from;
  }
  const last = doc.lineAt(to);
  let end = last.to;
  if (last.to - to > reach) {
    const after = doc.sliceString(to, to + reach);
    let i = after.length;
    while (i > 0 && !SPACE.test(after[i - 1])) i--;
    end = i > 0 ? to + i - 1 : to;
  }
  return { from: start, to: end, whole: start === first.from && end === last.to };
}
