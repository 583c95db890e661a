import { describe, expect, it } from 'vitest';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { markdown } from '@codemirror/lang-markdown';
import { ensureSyntaxTree } from '@codemirror/language';
import { buildCleanModeMarks } from '../../web/src/aids/clean-mode';
import { appState, setCleanMode } from '../../web/src/state/app-state';

// What Clean mode leaves on screen: the text with the hidden ranges cut out.
function shown(doc: string, caret: number): string {
  const state = EditorState.create({ doc, selection: { anchor: caret }, extensions: [markdown()] });
  ensureSyntaxTree(state, state.doc.length, 1000);
  const parent = document.createElement('div');
  document.body.append(parent);
  const view = new EditorView({ state, parent });
  let out = '';
  let at = 0;
  buildCleanModeMarks(view).between(0, doc.length, (from, to) => {
    out += doc.slice(at, from);
    at = to;
  });
  view.destroy();
  parent.remove();
  return out + doc.slice(at);
}

describe('Clean mode marks', () => {
  const link = 'A [[People/Elizabeth Bennet]] b.';
  it.each([
    ['a wiki link away from the caret loses both bracket pairs', link, link.length, 'A People/Elizabeth Bennet b.'],
    ['a wiki link with the caret before it', link, 0, 'A People/Elizabeth Bennet b.'],
    ['a wiki link with the caret on its first bracket', link, 2, link],
    ['a wiki link with the caret inside', link, 8, link],
    ['a wiki link with the caret after its last bracket', link, 'A [[People/Elizabeth Bennet]]'.length, link],
    ['an ordinary link keeps its marks hidden as before', 'See [the map](map.png) now.', 0, 'See the mapmap.png now.'],
    ['a bracketed word that is not a wiki link', 'A [[x] b.', 9, 'A [x b.'],
    ['strong emphasis away from the caret', 'A **b** c', 9, 'A b c'],
  ])('%s', (_name, doc, caret, expected) => {
    setCleanMode(true);
    expect(appState.cleanMode).toBe(true);
    expect(shown(doc, caret)).toBe(expected);
  });
});
