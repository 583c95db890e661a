import { describe, expect, it, vi } from 'vitest';
import { Text } from '@codemirror/state';
import { widenToLines } from '../../web/src/checks/line-reach';

const doc = (text: string) => Text.of(text.split('\n'));

describe('the visible text widened to its lines', () => {
  // [from, to) in `text`, a reach of 10: what the checks read.
  it.each([
    ['a short line is read whole', 'one two three\nfour', 4, 7, 'one two three', true],
    ['two short lines', 'one\ntwo\nthree', 1, 5, 'one\ntwo', true],
    ['a long line stops at the space nearest the reach', 'aaaa bbbb cccc dddd eeee ffff gggg', 15, 19, 'cccc dddd eeee', false],
    ['a run without a space stops at the visible edges', 'x'.repeat(40), 15, 20, 'xxxxx', false],
  ])('%s', (_what, text, from, to, read, whole) => {
    const d = doc(text);
    const range = widenToLines(d, from, to, 10);
    expect(d.sliceString(range.from, range.to)).toBe(read);
    expect(range.whole).toBe(whole);
  });

  // Two million letters without a space, as an import may hold: what is
  // read stays within the reach, however long the line.
  it('reads no more of a run of 2,097,142 letters than the reach', () => {
    const d = doc('x'.repeat(2_097_142));
    let read = 0;
    const slice = d.sliceString.bind(d);
    vi.spyOn(d, 'sliceString').mockImplementation((from, to, sep) => {
      const s = slice(from, to, sep);
      read += s.length;
      return s;
    });
    const range = widenToLines(d, 1_000_000, 1_002_000);
    expect(range).toEqual({ from: 1_000_000, to: 1_002_000, whole: false });
    expect(read).toBeLessThanOrEqual(4000);
  });
});
