import { describe, expect, it } from 'vitest';
import { EditorState } from '@codemirror/state';
import { anchorQuote, normalizeForAnchoring } from '../../web/src/ai/quote-anchoring';
import { parseCritiques } from '../../web/src/ai/client';
import { critiqueMarkField, setCritiqueMarks, type CritiqueMark } from '../../web/src/ai/structural-review';

function anchor(text: string, quote: string, taken: Array<[number, number]> = []) {
  const found = anchorQuote(normalizeForAnchoring(text), quote, taken);
  return found ? { text: text.slice(found.from, found.to), confidence: found.confidence, from: found.from } : null;
}

describe('finding a quoted passage', () => {
  const cases: Array<[string, string, string, { text: string; confidence: string } | null]> = [
    ['curly quotes and an em dash', 'She said, \u201cWait\u201d \u2014 and left.', 'She said, "Wait" - and left.',
      { text: 'She said, \u201cWait\u201d \u2014 and left.', confidence: 'exact' }],
    ['emphasis marks', 'It was **very** dark tonight.', 'It was very dark', { text: 'It was **very** dark', confidence: 'exact' }],
    ['letter case and runs of space', 'The   Rain\nfell.', 'the rain fell.', { text: 'The   Rain\nfell.', confidence: 'exact' }],
    ['an ellipsis character', 'And then\u2026 nothing.', 'and then... nothing', { text: 'And then\u2026 nothing', confidence: 'exact' }],
    ['one changed word in a sentence of 43 characters', 'Ahead, the old mill stood in silence near the river. Then rain.',
      'The old mill sat in silence near the river.', { text: 'the old mill stood in silence near the river.', confidence: 'approximate' }],
    ['two changed words over the limit', 'Ahead, the old mill stood in silence near the river. Then rain.',
      'The old barn sat in silence near the river.', null],
    ['nothing alike', 'A short line of text.', 'completely different words here', null],
    ['a quote of emphasis marks only', 'Some text.', '**', null],
  ];
  for (const [name, text, quote, expected] of cases) {
    it(name, () => {
      const found = anchor(text, quote);
      expect(found ? { text: found.text, confidence: found.confidence } : null).toEqual(expected);
    });
  }

  it('puts a second quote of the same sentence at a later occurrence, never over the first', () => {
    const text = 'He ran. Then more. He ran.';
    const first = anchorQuote(normalizeForAnchoring(text), 'He ran.', [])!;
    const second = anchorQuote(normalizeForAnchoring(text), 'He ran.', [[first.from, first.to]])!;
    expect([first.from, second.from]).toEqual([0, 19]);
    const third = anchorQuote(normalizeForAnchoring(text), 'He ran.', [[first.from, first.to], [second.from, second.to]]);
    expect(third).toBeNull();
  });
});

describe('reading the critique answer', () => {
  const entry = { category: 'pacing', quote: 'q', feedback: 'f' };
  const cases: Array<[string, string, number | string]> = [
    ['an object with critiques', JSON.stringify({ critiques: [entry, entry] }), 2],
    ['a fenced json block', 'Here:\n```json\n' + JSON.stringify({ critiques: [entry] }) + '\n```\nThanks', 1],
    ['a bare array', 'Sure! [' + JSON.stringify(entry) + ']', 1],
    ['an array under another name', JSON.stringify({ notes: 'x', items: [entry, entry, entry] }), 3],
    ['a single critique object', JSON.stringify(entry), 1],
    ['a category outside the four', JSON.stringify({ critiques: [{ ...entry, category: 'grammar' }] }), 'Invalid critique entry.'],
    ['a blank quote', JSON.stringify([{ ...entry, quote: '  ' }]), 'Invalid critique entry.'],
    ['a number', '42', 'Could not find an array in the JSON response.'],
  ];
  for (const [name, text, expected] of cases) {
    it(name, () => {
      let outcome: number | string;
      try {
        outcome = parseCritiques(text).length;
      } catch (error) {
        outcome = (error as Error).message;
      }
      expect(outcome).toBe(expected);
    });
  }
});

describe('critique marks through edits', () => {
  const mark = (critiqueId: string, from: number, to: number): CritiqueMark => ({ critiqueId, state: 'active', confidence: 'exact', from, to });
  function start(): EditorState {
    const state = EditorState.create({ doc: 'Opening. First passage here. Then. Second passage there.', extensions: [critiqueMarkField] });
    return state.update({ effects: setCritiqueMarks.of([mark('b', 35, 56), mark('a', 9, 28)]) }).state;
  }
  const marks = (s: EditorState) => s.field(critiqueMarkField).map((m) => [m.critiqueId, m.state, s.sliceDoc(m.from, m.to)]);

  it('keeps them sorted and moves them with text typed before them', () => {
    const s = start().update({ changes: { from: 0, insert: 'Intro. ' } }).state;
    expect(marks(s)).toEqual([['a', 'active', 'First passage here.'], ['b', 'active', 'Second passage there.']]);
  });

  it('turns a mark edited inside stale, and one touched at its edge', () => {
    let s = start().update({ changes: { from: 15, to: 22, insert: 'bit' } }).state;
    s = s.update({ changes: { from: s.doc.length, insert: '!' } }).state;
    expect(marks(s)).toEqual([['a', 'stale', 'First bit here.'], ['b', 'stale', 'Second passage there.']]);
  });

  it('drops a mark whose passage was deleted', () => {
    const s = start().update({ changes: { from: 9, to: 29 } }).state;
    expect(marks(s)).toEqual([['b', 'active', 'Second passage there.']]);
  });
});
