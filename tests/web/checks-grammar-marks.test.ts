import { describe, expect, it } from 'vitest';
import { EditorState, type TransactionSpec } from '@codemirror/state';
import { type DecorationSet, EditorView } from '@codemirror/view';
import {
  grammarExtensions,
  grammarIssues,
  grammarMarks,
  grammarMarksOf,
  ignoreIssue,
  type PlacedGrammarIssue,
} from '../../web/src/checks/grammar-underlines';

const TEXT = 'We are on route to the airport. Their is a problem here, and and there.';

function issue(id: number, from: number, to: number, kind = 'Rule'): PlacedGrammarIssue {
  return { id, from, to, message: `m${id}`, kind, suggestions: [], text: TEXT.slice(from, to) };
}

// "on route to", "Their", "and and", and one at the very end.
const ISSUES = [issue(1, 7, 18), issue(2, 32, 37), issue(3, 57, 64), issue(4, 65, 71, 'Other')];

function ranges(set: DecorationSet): [number, number, string][] {
  const out: [number, number, string][] = [];
  set.between(0, 1e9, (from, to, value) => {
    out.push([from, to, String(value.spec.class)]);
  });
  return out;
}

function stateWithIssues(): EditorState {
  return EditorState.create({ doc: TEXT, extensions: [grammarIssues.init(() => ISSUES), grammarExtensions()] });
}

// The underlines the issues would get if they were built from scratch.
function expected(state: EditorState): [number, number, string][] {
  return ranges(grammarMarksOf(state.field(grammarIssues)));
}

describe('grammar underlines between checks', () => {
  const edits: [string, TransactionSpec[]][] = [
    ['typing before every issue', [{ changes: { from: 0, insert: 'So ' } }]],
    ['typing inside an issue', [{ changes: { from: 10, insert: 'x' } }]],
    ['typing at an issue\'s start and end', [{ changes: { from: 7, insert: 'a' } }, { changes: { from: 19, insert: 'b' } }]],
    ['typing after every issue', [{ changes: { from: TEXT.length, insert: '!' } }]],
    ['deleting an issue whole', [{ changes: { from: 32, to: 37 } }]],
    ['deleting across an issue\'s start', [{ changes: { from: 30, to: 34 } }]],
    ['deleting across two issues', [{ changes: { from: 15, to: 35 } }]],
    ['replacing an issue\'s text', [{ changes: { from: 57, to: 64, insert: 'and' } }]],
    ['several changes in one step', [{ changes: [{ from: 0, insert: 'A' }, { from: 40, to: 45 }, { from: 70, insert: 'zz' }] }]],
    ['a run of keys and a deletion', [
      ...Array.from({ length: 12 }, (_, i) => ({ changes: { from: 20 + i, insert: 'e' } })),
      { changes: { from: 5, to: 25 } },
      { changes: { from: 0, to: 0, insert: '\n\n' } },
    ]],
    ['deleting everything', [{ changes: { from: 0, to: TEXT.length } }]],
  ];
  it.each(edits)('after %s the mapped underlines equal those built from the mapped issues', (_name, steps) => {
    let state = stateWithIssues();
    expect(ranges(state.field(grammarMarks))).toEqual(expected(state));
    for (const step of steps) {
      state = state.update(step).state;
      expect(ranges(state.field(grammarMarks))).toEqual(expected(state));
    }
  });

  it('keeps the records of issues an edit did not move', () => {
    const state = stateWithIssues();
    const after = state.update({ changes: { from: 50, insert: 'e' } }).state;
    const [before, later] = [state.field(grammarIssues), after.field(grammarIssues)];
    expect(later[0]).toBe(before[0]);
    expect(later[1]).toBe(before[1]);
    expect(later[2]).not.toBe(before[2]);
    expect(later[2].from).toBe(before[2].from + 1);
  });

  it('drops the underline of an ignored issue', () => {
    const parent = document.createElement('div');
    document.body.appendChild(parent);
    const view = new EditorView({ state: stateWithIssues(), parent });
    try {
      view.dispatch({ changes: { from: 0, insert: 'Yes, ' } });
      expect(ignoreIssue(view, 2)).toBe(true);
      expect(view.state.field(grammarIssues).map((i) => i.id)).toEqual([1, 3, 4]);
      expect(ranges(view.state.field(grammarMarks))).toEqual(expected(view.state));
      expect(view.contentDOM.querySelectorAll('.cm-grammar')).toHaveLength(3);
    } finally {
      view.destroy();
      parent.remove();
    }
  });
});
