import { afterEach, describe, expect, it, vi } from 'vitest';
import './editor-dom-stubs';
import { ChangeSet, EditorState, Text } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { ensureSyntaxTree } from '@codemirror/language';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { countDocumentWords, frontMatterClosingInput } from '../../web/src/aids/front-matter';
import { frontMatterSyntax } from '../../web/src/editor/front-matter-syntax';
import { documentWordDelta } from '../../web/src/panes/word-delta';

vi.setConfig({ testTimeout: 20_000 });

const NOTE = '---\ntitle: Elizabeth Bennet\nmossquill:\n  entity: character\n  aliases: [Lizzy, Eliza]\n---\n# Elizabeth\n\nThe second daughter.\n';

describe('front matter in the word count', () => {
  it.each([
    ['an entity note counts only its body', NOTE, 5],
    ['"..." closes the block', '---\ntitle: A\n...\nTwo words', 2],
    ['trailing blanks on the delimiters', '--- \r\ntitle: A\r\n---\t\r\nTwo words', 2],
    ['a block never closed is prose', '---\ntitle: A\nTwo words', 5],
    ['a rule that is not on the first line', 'Intro\n---\ntitle: A\n---\n', 5],
    ['a document of one delimiter line', '---', 1],
    ['no front matter', 'Three plain words', 3],
  ])('%s', (_, text, words) => {
    expect(countDocumentWords(text)).toBe(words);
  });

  // Every edit's difference keeps the pane's count equal to a fresh count.
  it.each([
    ['typing a key into the block', NOTE, NOTE.indexOf('  aliases'), 0, '  age: twenty\n'],
    ['closing an open block', '---\ntitle: Anna\nSome body text', 14, 0, '\n---'],
    ['deleting the closing line', NOTE, NOTE.indexOf('---\n#'), 4, ''],
    ['breaking the first delimiter', NOTE, 0, 1, ''],
    ['typing in the body', NOTE, NOTE.length, 0, 'She laughed.'],
  ])('%s', (_, text, from, length, insert) => {
    const before = Text.of(text.split('\n'));
    const changes = ChangeSet.of({ from, to: from + length, insert }, before.length);
    const after = changes.apply(before);
    expect(countDocumentWords(before.toString()) + documentWordDelta(before, after, changes)).toBe(countDocumentWords(after.toString()));
  });
});

describe('front matter in the editor', () => {
  let view: EditorView | null = null;
  afterEach(() => {
    view?.destroy();
    view = null;
  });

  function editor(doc: string, caret = doc.length): EditorView {
    view = new EditorView({
      state: EditorState.create({
        doc,
        selection: { anchor: caret },
        extensions: [markdown({ base: markdownLanguage, extensions: [frontMatterSyntax] }), frontMatterClosingInput],
      }),
      parent: document.body,
    });
    return view;
  }

  function topNodes(v: EditorView): string[] {
    const tree = ensureSyntaxTree(v.state, v.state.doc.length, 1000)!;
    const names: string[] = [];
    const cursor = tree.cursor();
    if (cursor.firstChild()) do names.push(cursor.name); while (cursor.nextSibling());
    return names;
  }

  it.each([
    ['an entity note is front matter, then its heading', NOTE, ['FrontMatter', 'ATXHeading1', 'Paragraph']],
    ['an open block runs to the end', '---\ntitle: A\nbody', ['FrontMatter']],
    ['a rule after the first line is a rule', 'Text\n\n---\n\nMore', ['Paragraph', 'HorizontalRule', 'Paragraph']],
    ['a setext heading stays a heading', 'Title\n---\n', ['SetextHeading2']],
  ])('%s', (_, doc, nodes) => {
    expect(topNodes(editor(doc))).toEqual(nodes);
  });

  function type(v: EditorView, ch: string): void {
    const { from, to } = v.state.selection.main;
    const handled = v.state.facet(EditorView.inputHandler).some((h) => h(v, from, to, ch, () => v.state.update({ changes: { from, to, insert: ch } })));
    if (!handled) v.dispatch({ changes: { from, to, insert: ch }, selection: { anchor: from + ch.length } });
  }

  it.each([
    ['"---" typed on an indented line of the block closes it at the margin', '---\nmossquill:\n  entity: character\n  ', '-', '---\nmossquill:\n  entity: character\n---'],
    ['so does "..."', '---\nmossquill:\n  entity: character\n  ', '.', '---\nmossquill:\n  entity: character\n...'],
    ['an indented "---" after the block stays as typed', '---\ntitle: A\n---\n  ', '-', '---\ntitle: A\n---\n  ---'],
    ['and so does one in a document without front matter', 'Text\n  ', '-', 'Text\n  ---'],
  ])('%s', (_, doc, ch, result) => {
    const v = editor(doc);
    for (let i = 0; i < 3; i++) type(v, ch);
    expect(v.state.doc.toString()).toBe(result);
    expect(v.state.selection.main.head).toBe(result.length);
  });
});
