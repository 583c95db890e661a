import { afterEach, describe, expect, it, vi } from 'vitest';
import './editor-dom-stubs';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { ensureSyntaxTree } from '@codemirror/language';
import { displayWidth } from '../../web/src/aids/display-width';
import { formatTable, formatTableLines, insertTable, splitRow, tableCellBindings } from '../../web/src/aids/tables';

// Editors in jsdom are slow to build on a loaded machine.
vi.setConfig({ testTimeout: 20_000 });

let view: EditorView | null = null;
afterEach(() => {
  view?.destroy();
  view = null;
});

function editor(doc: string, caret: number): EditorView {
  view = new EditorView({
    state: EditorState.create({ doc, selection: { anchor: caret }, extensions: [markdown({ base: markdownLanguage })] }),
    parent: document.body,
  });
  ensureSyntaxTree(view.state, view.state.doc.length, 1000);
  return view;
}

describe('display width', () => {
  it.each([
    ['abc', 3],
    ['日本', 4],
    ['한글', 4],
    ['😀', 2],
    ['❤️', 2],
    ['e\u0301', 1],
    ['a\u200Bb', 2],
    ['ｆｕｌｌ', 8],
  ])('%j is %i columns', (text, width) => {
    expect(displayWidth(text)).toBe(width);
  });
});

describe('table formatting', () => {
  it('writes every row with the widest row count and pads by display width', () => {
    const lines = formatTableLines(['| a | b | c |', '|:-|-:|:-:|', '| 日本 | x |', '| 1 | 2 | 3 | 😀 |']);
    expect(lines).toEqual([
      '| a    | b   | c   |     |',
      '| :--- | --: | :-: | --- |',
      '| 日本 | x   |     |     |',
      '| 1    | 2   | 3   | 😀  |',
    ]);
    expect(new Set(lines.map(displayWidth)).size).toBe(1);
  });

  it('keeps the indentation and escaped pipes', () => {
    expect(formatTableLines(['  a | b\\|c', '  --|--'])).toEqual(['  | a   | b\\|c |', '  | --- | ---- |']);
    expect(splitRow('| a | b |').map((c) => [c.contentFrom, c.contentTo])).toEqual([[2, 3], [6, 7]]);
  });

  it('formats the table under the caret and keeps the caret in its cell', () => {
    const doc = 'Intro\n\n| a | bb |\n|-|-|\n| ccc | d |\n\nAfter';
    const caret = doc.indexOf('ccc') + 2;
    const v = editor(doc, caret);
    expect(formatTable(v)).toBe(true);
    expect(v.state.doc.toString()).toBe('Intro\n\n| a   | bb  |\n| --- | --- |\n| ccc | d   |\n\nAfter');
    const line = v.state.doc.lineAt(v.state.selection.main.head);
    expect(line.text.slice(0, v.state.selection.main.head - line.from)).toBe('| cc');
  });

  it('reports false outside a table', () => {
    expect(formatTable(editor('Just text', 2))).toBe(false);
  });

  it('inserts a table with Column 1 selected', () => {
    const v = editor('Para', 4);
    expect(insertTable(v)).toBe(true);
    const text = v.state.doc.toString();
    expect(text.split('\n').slice(2).every((l) => l.length === 34)).toBe(true);
    const { from, to } = v.state.selection.main;
    expect(v.state.sliceDoc(from, to)).toBe('Column 1');
  });

  it('Tab moves between cells, skips the delimiter row and is consumed in the last cell', () => {
    const doc = '| a | b |\n| - | - |\n| c | d |';
    const v = editor(doc, 2);
    const tab = tableCellBindings[0].run!;
    const selected = () => v.state.sliceDoc(v.state.selection.main.from, v.state.selection.main.to);
    expect(tab(v)).toBe(true);
    expect(selected()).toBe('b');
    expect(tab(v)).toBe(true);
    expect(selected()).toBe('c');
    tab(v);
    expect(selected()).toBe('d');
    expect(tab(v)).toBe(true);
    expect(selected()).toBe('d');
    expect(tab(editor('plain', 1))).toBe(false);
  });
});
