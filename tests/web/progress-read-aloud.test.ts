import { describe, expect, it } from 'vitest';
import { EditorState } from '@codemirror/state';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { readingUnits } from '../../web/src/progress/read-aloud';
import { footnoteSyntax } from '../../web/src/editor/footnotes';

function state(doc: string, anchor = 0, head = anchor): EditorState {
  return EditorState.create({
    doc,
    selection: { anchor, head },
    extensions: [markdown({ base: markdownLanguage, extensions: [footnoteSyntax] })],
  });
}

const texts = (s: EditorState) => readingUnits(s).map((u) => u.text);

describe('reading units', () => {
  it('reads headings without marks, links as their text and code as "code block"', () => {
    const doc = '---\ntitle: x\n---\n# The *Title*\n\nSee [the site](https://x.example) now.\n\n---\n\n```js\nlet a = 1;\n```\n';
    expect(texts(state(doc))).toEqual(['The Title', 'See the site now.', 'code block']);
  });

  it.each([
    ['Dr. Smith came. Did he stay?', ['Dr. Smith came.', 'Did he stay?']],
    ['Mrs. Bennet said, “Mr. Bingley is here.” Lydia ran.', ['Mrs. Bennet said, “Mr. Bingley is here.”', 'Lydia ran.']],
    ['Letters, bonnets, etc. were spread about. Then tea.', ['Letters, bonnets, etc. were spread about.', 'Then tea.']],
    ['Written by J. K. Rowling. It sold.', ['Written by J. K. Rowling.', 'It sold.']],
    ['She was with Mrs.', ['She was with Mrs.']],
    ['Rooms, e.g. the library, were cold. It rained!', ['Rooms, e.g. the library, were cold.', 'It rained!']],
  ])('cuts %j into sentences, not at abbreviations', (doc, expected) => {
    expect(texts(state(doc))).toEqual(expected);
  });

  it('keeps the document range of each sentence', () => {
    const doc = 'One. **Two** three.';
    const units = readingUnits(state(doc));
    expect(units.map((u) => doc.slice(u.from, u.to))).toEqual(['One.', 'Two** three.']);
  });

  it.each([
    ['words without a stop', 'word '.repeat(500).trim(), ['word '.repeat(200).trim(), 'word '.repeat(200).trim(), 'word '.repeat(100).trim()]],
    ['letters without a space', 'x'.repeat(2500), ['x'.repeat(1000), 'x'.repeat(1000), 'x'.repeat(500)]],
  ])('reads an endless sentence of %s in pieces cut at spaces', (_what, doc, expected) => {
    const units = readingUnits(state(doc));
    expect(units.map((u) => u.text)).toEqual(expected);
    expect(units.map((u) => doc.slice(u.from, u.to))).toEqual(expected);
  });

  it('reads only the selection, or from the caret paragraph on', () => {
    const doc = 'First para.\n\nSecond para. More.\n\nThird.';
    expect(texts(state(doc, 15))).toEqual(['Second para.', 'More.', 'Third.']);
    expect(texts(state(doc, 13, 25))).toEqual(['Second para.']);
  });
});
