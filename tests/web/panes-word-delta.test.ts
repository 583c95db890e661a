import { describe, expect, it, vi } from 'vitest';
import { ChangeSet, Text } from '@codemirror/state';
import { wordCountDelta } from '../../web/src/panes/word-delta';

const count = (text: string) => text.split(/\s+/).filter((w) => w !== '').length;
const doc = (text: string) => Text.of(text.split('\n'));

describe('word count difference of an edit', () => {
  // Each edit's difference keeps a running count equal to a fresh count.
  it.each([
    ['a letter inside a word', 'one two', [{ from: 2, insert: 'x' }]],
    ['a space that splits a word', 'one two', [{ from: 2, insert: ' ' }]],
    ['deleting the space between words', 'one two', [{ from: 3, to: 4 }]],
    ['a word at the start', 'two', [{ from: 0, insert: 'one ' }]],
    ['a word at the end', 'one', [{ from: 3, insert: ' two' }]],
    ['a letter after the last space', 'one ', [{ from: 4, insert: 'x' }]],
    ['replacing everything', 'a b c', [{ from: 0, to: 5, insert: 'd' }]],
    ['a line break between words', 'onetwo', [{ from: 3, insert: '\n' }]],
    ['emptying the document', 'one two', [{ from: 0, to: 7 }]],
    ['two edits that touch', 'ab cd', [{ from: 1, to: 2, insert: ' ' }, { from: 2, to: 3, insert: 'x' }]],
    ['two edits apart', 'ab cd ef', [{ from: 2, to: 3 }, { from: 5, to: 6 }]],
    ['edits at both ends', 'mid', [{ from: 0, insert: 'a ' }, { from: 3, insert: ' z' }]],
  ])('%s', (_what, text, specs) => {
    const before = doc(text);
    const changes = ChangeSet.of(specs, before.length);
    const after = changes.apply(before);
    expect(count(before.toString()) + wordCountDelta(before, after, changes)).toBe(count(after.toString()));
  });

  // A paragraph of letters without a space, as long as an import may be: a
  // key reads the characters of the edit and one beside it, not the run.
  it.each([
    ['typing in the middle', { from: 1_048_571, insert: 'y' }, 0],
    ['typing a space in the middle', { from: 1_048_571, insert: ' ' }, 1],
    ['deleting a letter at the end', { from: 2_097_141, to: 2_097_142 }, 0],
  ])('%s of a run of 2,097,142 letters reads only around the edit', (_what, edit, delta) => {
    const before = doc('x'.repeat(2_097_142));
    const changes = ChangeSet.of([edit], before.length);
    const after = changes.apply(before);
    let read = 0;
    for (const text of [before, after]) {
      const slice = text.sliceString.bind(text);
      vi.spyOn(text, 'sliceString').mockImplementation((from, to, sep) => {
        const s = slice(from, to, sep);
        read += s.length;
        return s;
      });
    }
    expect(wordCountDelta(before, after, changes)).toBe(delta);
    expect(read).toBeLessThanOrEqual(8);
  });
});
