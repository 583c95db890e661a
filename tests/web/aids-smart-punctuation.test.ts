import { afterEach, describe, expect, it, vi } from 'vitest';
import './editor-dom-stubs';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { history, undo } from '@codemirror/commands';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { ensureSyntaxTree } from '@codemirror/language';
import { smartPunctuation } from '../../web/src/aids/smart-punctuation';

// Editors in jsdom are slow to build on a loaded machine.
vi.setConfig({ testTimeout: 20_000 });

let view: EditorView | null = null;
afterEach(() => {
  view?.destroy();
  view = null;
  localStorage.clear();
});

function editor(doc: string, caret = doc.length): EditorView {
  view = new EditorView({
    state: EditorState.create({
      doc,
      selection: { anchor: caret },
      extensions: [history(), markdown({ base: markdownLanguage }), smartPunctuation],
    }),
    parent: document.body,
  });
  ensureSyntaxTree(view.state, view.state.doc.length, 1000);
  return view;
}

// What the editor does with a typed character: the input handlers first,
// the plain insertion when none of them took it.
function typeChar(v: EditorView, ch: string): void {
  const { from, to } = v.state.selection.main;
  const handled = v.state.facet(EditorView.inputHandler).some((h) => h(v, from, to, ch, () => v.state.update({ changes: { from, to, insert: ch } })));
  if (!handled) v.dispatch({ changes: { from, to, insert: ch }, selection: { anchor: from + 1 }, userEvent: 'input.type' });
}

describe('smart punctuation', () => {
  it.each([
    ['a double quote at a line start opens', '', '"', '“'],
    ['after a letter it closes', 'word', '"', 'word”'],
    ['after a space it opens', 'say ', '"', 'say “'],
    ['after an opening bracket it opens', '(', "'", '(‘'],
    ['an apostrophe after a letter closes', 'don', "'", 'don’'],
    ['two hyphens after a word become a dash', 'word-', '-', 'word—'],
    ['two hyphens at a line start stay', '-', '-', '--'],
    ['a table delimiter stays', '| --- | -', '-', '| --- | --'],
    ['three dots become an ellipsis', 'wait..', '.', 'wait…'],
    ['a fourth dot stays a dot', 'wait...', '.', 'wait....'],
  ])('%s', (_name, doc, ch, expected) => {
    const v = editor(doc);
    typeChar(v, ch);
    expect(v.state.doc.toString()).toBe(expected);
  });

  it.each([
    ['inside inline code', 'x `code', '"'],
    ['inside a fenced block', '```\nsay ', '"'],
    ['in a link destination', '[a](http', '"'],
    ['in a bare address', 'see https://example.com/a', '"'],
    ['in an HTML tag', '<span class=', '"'],
    ['in a wiki link', '[[Chap', "'"],
    ['in front matter', '---\ntitle: ', '"'],
  ])('stays plain %s', (_name, doc, ch) => {
    const v = editor(doc);
    typeChar(v, ch);
    expect(v.state.doc.toString()).toBe(doc + ch);
  });

  it('one undo gives back the plain character', () => {
    const v = editor('He said ');
    typeChar(v, '"');
    expect(v.state.doc.toString()).toBe('He said “');
    undo(v);
    expect(v.state.doc.toString()).toBe('He said "');
    const w = editor('word-');
    typeChar(w, '-');
    expect(w.state.doc.toString()).toBe('word—');
    undo(w);
    expect(w.state.doc.toString()).toBe('word--');
  });

  it('is off when the preference says so', () => {
    localStorage.setItem('pref-smart-punctuation', 'false');
    const v = editor('');
    typeChar(v, '"');
    expect(v.state.doc.toString()).toBe('"');
  });
});
