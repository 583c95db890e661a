import { afterEach, describe, expect, it, vi } from 'vitest';
import './editor-dom-stubs';
import { EditorState, Text, ChangeSet } from '@codemirror/state';
import { EditorView, runScopeHandlers } from '@codemirror/view';
import { history, undo } from '@codemirror/commands';
import {
  addProposal, proposalField, proposalKeymap, removeProposal, updateProposal, type Proposal,
} from '../../web/src/editor/proposals';
import { toggleMarker } from '../../web/src/editor/keymap';
import { codeLanguages } from '../../web/src/editor/code-languages';
import { wordCountDelta } from '../../web/src/panes/word-delta';

// Editors in jsdom are slow to build on a loaded machine.
vi.setConfig({ testTimeout: 20_000 });

let view: EditorView | null = null;
afterEach(() => {
  view?.destroy();
  view = null;
});

function editor(doc: string): EditorView {
  view = new EditorView({
    state: EditorState.create({ doc, extensions: [history(), proposalKeymap, proposalField] }),
    parent: document.body,
  });
  return view;
}

const proposal = (over: Partial<Proposal>): Proposal => ({
  id: 'p1', from: 4, to: 9, originalText: 'quick', newText: 'swift', activeVersion: 'B', status: 'done', ...over,
});

function press(v: EditorView, key: string, shiftKey = false): boolean {
  return runScopeHandlers(v, new KeyboardEvent('keydown', { key, shiftKey }), 'editor');
}

const list = (v: EditorView) => v.state.field(proposalField);

describe('A/B proposals', () => {
  it('Tab accepts the oldest proposal; one undo restores the original and the proposal stays gone', () => {
    const v = editor('the quick brown fox');
    v.dispatch({ effects: [addProposal.of(proposal({})), addProposal.of(proposal({ id: 'p2', from: 10, to: 15, originalText: 'brown', newText: 'red' }))] });
    v.dispatch({ selection: { anchor: 12 } });
    expect(press(v, 'Tab')).toBe(true);
    expect(v.state.doc.toString()).toBe('the swift brown fox');
    expect(list(v).map((p) => p.id)).toEqual(['p2']);
    undo(v);
    expect(v.state.doc.toString()).toBe('the quick brown fox');
    expect(list(v).some((p) => p.id === 'p1')).toBe(false);
  });

  it('Shift-Tab toggles, Escape removes, and a loading proposal lets Tab through', () => {
    const v = editor('the quick brown fox');
    v.dispatch({ effects: addProposal.of(proposal({ status: 'loading', newText: '' })) });
    expect(press(v, 'Tab')).toBe(false);
    expect(press(v, 'Tab', true)).toBe(false);
    v.dispatch({ effects: updateProposal.of({ id: 'p1', status: 'done', newText: 'swift' }) });
    expect(press(v, 'Tab', true)).toBe(true);
    expect(list(v)[0].activeVersion).toBe('A');
    expect(press(v, 'Tab')).toBe(true);
    expect(v.state.doc.toString()).toBe('the quick brown fox');
    v.dispatch({ effects: addProposal.of(proposal({ id: 'p3' })) });
    expect(press(v, 'Escape')).toBe(true);
    expect(list(v)).toEqual([]);
    expect(press(v, 'Escape')).toBe(false);
  });

  it('an edit touching the range drops the proposal; an edit elsewhere moves it', () => {
    const v = editor('the quick brown fox');
    v.dispatch({ effects: addProposal.of(proposal({})) });
    v.dispatch({ changes: { from: 0, insert: 'Oh, ' } });
    expect(list(v)[0]).toMatchObject({ from: 8, to: 13 });
    v.dispatch({ changes: { from: 13, insert: 'y' } });
    expect(list(v)).toEqual([]);
    v.dispatch({ effects: [addProposal.of(proposal({ id: 'e', from: 3, to: 3, originalText: '' })), removeProposal.of('none')] });
    expect(list(v)).toEqual([]);
  });
});

describe('editor keys and languages', () => {
  it('Mod-b removes markers around the selection or adds them', () => {
    const v = editor('a **bold** c');
    v.dispatch({ selection: { anchor: 4, head: 8 } });
    toggleMarker('**')(v);
    expect(v.state.doc.toString()).toBe('a bold c');
    expect(v.state.sliceDoc(v.state.selection.main.from, v.state.selection.main.to)).toBe('bold');
    toggleMarker('*')(v);
    expect(v.state.doc.toString()).toBe('a *bold* c');
  });

  it('matches fence languages exactly', () => {
    expect(codeLanguages('Python extra')?.name).toBe('Python');
    expect(codeLanguages('py3')).toBeNull();
    expect(codeLanguages('tsx')?.name).toBe('TypeScript');
    expect(codeLanguages('')).toBeNull();
  });
});

describe('word count changes', () => {
  it.each([
    ['one two', 3, 3, ' three', 1],
    ['one two', 3, 3, 'x', 0],
    ['one two', 3, 4, '', -1],
    ['one two', 0, 7, '', -2],
    ['one two', 7, 7, ' ', 0],
    ['ab cd', 2, 3, '', -1],
  ])('%j replacing %i..%i by %j changes the count by %i', (doc, from, to, insert, delta) => {
    const before = Text.of([doc]);
    const changes = ChangeSet.of({ from, to, insert }, before.length);
    expect(wordCountDelta(before, changes.apply(before), changes)).toBe(delta);
  });

  it('two edits inside one word count it once', () => {
    const before = Text.of(['alpha beta']);
    const changes = ChangeSet.of([{ from: 1, insert: ' ' }, { from: 3, insert: ' ' }], before.length);
    expect(wordCountDelta(before, changes.apply(before), changes)).toBe(2);
  });
});
