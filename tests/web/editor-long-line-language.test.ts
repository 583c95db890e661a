// A line longer than any paragraph of prose turns the Markdown parser off,
// so a key does not reparse the line; the styling comes back once it is gone.
import { describe, expect, it } from 'vitest';
import { EditorState } from '@codemirror/state';
import { markdown } from '@codemirror/lang-markdown';
import { syntaxTree } from '@codemirror/language';
import { markdownLanguageWhileShort, textHasLineOver } from '../../web/src/editor/markdown-language';

const LIMIT = 50;
const long = 'x'.repeat(LIMIT + 1);

function stateOf(text: string): EditorState {
  return EditorState.create({ doc: text, extensions: markdownLanguageWhileShort(markdown(), text, LIMIT) });
}

const styled = (state: EditorState): boolean => syntaxTree(state).length > 0;

describe('the Markdown language beside a very long line', () => {
  it.each([
    ['', false],
    ['short\nlines only', false],
    [long, true],
    [`# Heading\n\n${long}\n\nafter`, true],
    [`${'x'.repeat(LIMIT)}\n${'y'.repeat(LIMIT)}`, false],
  ])('finds a line over the limit in %j: %s', (text, over) => {
    expect(textHasLineOver(text, LIMIT)).toBe(over);
  });

  it('parses a document of short lines and leaves one with a long line plain', () => {
    expect(styled(stateOf('# Heading\n\nText.'))).toBe(true);
    expect(styled(stateOf(`# Heading\n\n${long}`))).toBe(false);
  });

  it('turns off when an edit makes a line too long, stays off while typing into it, and comes back when it is gone', () => {
    let state = stateOf(`# Heading\n\n${'x'.repeat(LIMIT)}`);
    expect(styled(state)).toBe(true);
    state = state.update({ changes: { from: state.doc.length, insert: 'x' } }).state;
    expect(styled(state)).toBe(false);
    state = state.update({ changes: { from: 0, insert: 'more ' } }).state;
    expect(styled(state)).toBe(false);
    // A deletion elsewhere leaves the long line, so the parser stays off.
    state = state.update({ changes: { from: 0, to: 5 } }).state;
    expect(styled(state)).toBe(false);
    state = state.update({ changes: { from: state.doc.length - 10, to: state.doc.length } }).state;
    expect(styled(state)).toBe(true);
  });

  it('sees a long line made by joining two lines', () => {
    let state = stateOf(`${'x'.repeat(30)}\n${'y'.repeat(30)}`);
    expect(styled(state)).toBe(true);
    state = state.update({ changes: { from: 30, to: 31 } }).state;
    expect(styled(state)).toBe(false);
  });
});
