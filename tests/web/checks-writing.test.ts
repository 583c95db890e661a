import { describe, expect, it } from 'vitest';
import { EditorState, Text } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { markdown } from '@codemirror/lang-markdown';
import { wordsIn, isMisspelled, setSpellCheckerForTests, writingCheckHookSlots, findMisspellings } from '../../web/src/checks/spelling';
import { rewireAll } from './rewire';
import { findAdverbs } from '../../web/src/checks/adverb-finder';
import { issueFromReply, issueKey } from '../../web/src/checks/grammar-underlines';
import { normalizeWord, parseDictionaryFile } from '../../web/src/checks/personal-dictionary';

const known = new Set(['the', 'cat', "isn't", 'café', 'sat', 'on', 'mat', 'code']);
const checker = { correct: (w: string) => known.has(w.toLowerCase()) };

describe('spelling words', () => {
  it('takes runs of letters with inner apostrophes, outer ones removed', () => {
    expect(wordsIn("''twas isn’t café, don't")).toEqual([
      { start: 2, word: 'twas' },
      { start: 7, word: 'isn’t' },
      { start: 13, word: 'café' },
      { start: 19, word: "don't" },
    ]);
  });

  it('never marks single letters, digits or personal words, and reads ’ as an apostrophe', () => {
    setSpellCheckerForTests(checker);
    rewireAll(writingCheckHookSlots, { isPersonalWord: (w) => w === 'zork', addPersonalWord: () => false });
    const cases: [string, boolean][] = [
      ['I', false], ['a', false], ['1234', false], ['zork', false], ['isn’t', false], ['café', false], ['teh', true],
    ];
    for (const [word, marked] of cases) expect(isMisspelled(word), word).toBe(marked);
    rewireAll(writingCheckHookSlots, { isPersonalWord: () => false, addPersonalWord: () => false });
    setSpellCheckerForTests(null);
    expect(isMisspelled('teh')).toBe(false);
  });

  it('skips words in code', () => {
    setSpellCheckerForTests(checker);
    const parent = document.createElement('div');
    document.body.appendChild(parent);
    const view = new EditorView({ state: EditorState.create({ doc: 'the teh `xyzzy` cat', extensions: [markdown()] }), parent });
    const marked = findMisspellings(view).map((r) => view.state.doc.sliceString(r.from, r.to));
    expect(marked).toEqual(['teh']);
    view.destroy();
    setSpellCheckerForTests(null);
  });
});

describe('adverbs', () => {
  it('marks adverbs without the punctuation after them', () => {
    const text = 'She walked quickly. Really?';
    const found = findAdverbs(text).map(([s, e]) => text.slice(s, e));
    expect(found).toContain('quickly');
    expect(found).toContain('Really');
  });
});

describe('grammar reply rows', () => {
  const doc = Text.of(['0123456789 abcdefghij']);
  it('accepts well-formed rows and caps suggestions', () => {
    const issue = issueFromReply({ from: 1, to: 3, message: 'm', kind: 'Usage', suggestions: ['a', 'b', 'c', 'd', 'e', 'f', 7] }, 10, 11, doc);
    expect(issue).toMatchObject({ from: 11, to: 13, text: 'ab', suggestions: ['a', 'b', 'c', 'd', 'e'] });
  });
  it('drops empty ranges, ranges past the chunk and malformed rows', () => {
    const rows = [
      { from: 2, to: 2, message: 'm', kind: 'k', suggestions: [] },
      { from: 0, to: 12, message: 'm', kind: 'k', suggestions: [] },
      { from: 0, to: 1, message: 5, kind: 'k', suggestions: [] },
      { from: 0.5, to: 1, message: 'm', kind: 'k', suggestions: [] },
      null,
    ];
    for (const row of rows) expect(issueFromReply(row, 0, 11, doc)).toBeNull();
  });
  it('keys an issue by kind, message and covered text', () => {
    expect(issueKey({ kind: 'Usage', message: 'm', text: 'x' })).toBe('Usage\u0000m\u0000x');
  });
});

describe('personal dictionary files', () => {
  it('normalises words', () => {
    const cases: [string, string | null][] = [
      ["Don't", "don't"], ["'twas'", 'twas'], ['a', null], ['café', null], ["''", null], ['x'.repeat(65), null],
    ];
    for (const [input, stored] of cases) expect(normalizeWord(input), input).toBe(stored);
  });
  it('accepts only the exact stored shape', () => {
    const cases: [string, boolean][] = [
      ['{"version":1,"words":["alpha","beta"]}', true],
      ['{"version":1,"words":[]}', true],
      ['{"version":2,"words":[]}', false],
      ['{"version":1,"words":["beta","alpha"]}', false],
      ['{"version":1,"words":["alpha","alpha"]}', false],
      ['{"version":1,"words":["Alpha"]}', false],
      ['{"version":1,"words":[],"extra":0}', false],
      ['[1]', false],
      ['not json', false],
    ];
    for (const [text, ok] of cases) expect(parseDictionaryFile(text) !== null, text).toBe(ok);
    const tooMany = JSON.stringify({ version: 1, words: Array.from({ length: 10_001 }, (_, i) => `w${String(i).padStart(5, '0')}`.replace(/[0-9]/g, (d) => 'abcdefghij'[+d])) });
    expect(parseDictionaryFile(tooMany)).toBeNull();
  });
});
