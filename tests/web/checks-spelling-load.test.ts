// Loading the spelling list and marking words with it: one load for
// concurrent callers, the load message and a retry, a list that cannot be
// read, the marks, and Mod-. on a misspelled and a correct word.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EditorSelection } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { markdown } from '@codemirror/lang-markdown';
import {
  addWordAtCursor,
  isMisspelled,
  loadSpellingDictionary,
  setSpellCheckerForTests,
  writingCheckHookSlots,
  SPELLING_LIST,
  SPELLING_LOAD_FAILED,
  spellingExtensions,
  spellingMarks,
} from '../../web/src/checks/spelling';
import { rewireAll } from './rewire';
import { SMALL_LIST } from './checks-spelling-list-fixture';
import { destroyViews, markedTexts, mountView, tick } from './checks-views';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let fetched: string[] = [];
let answer: (url: string) => { ok: boolean; text: () => Promise<string> } = () => ({ ok: false, text: async () => '' });

function serveList(ok = true, text = SMALL_LIST) {
  answer = () => ({ ok, text: async () => text });
}

const view = (doc: string) => mountView(doc, [markdown(), spellingExtensions()]);
const marked = (v: EditorView) => markedTexts(v, spellingMarks);

beforeEach(() => {
  setSpellCheckerForTests(null);
  fetched = [];
  serveList();
  vi.stubGlobal('fetch', async (url: string) => {
    fetched.push(url);
    return answer(url);
  });
});

afterEach(() => {
  destroyViews();
  vi.unstubAllGlobals();
  setSpellCheckerForTests(null);
  rewireAll(writingCheckHookSlots, { isPersonalWord: () => false, addPersonalWord: () => false, notify: () => undefined });
});

describe('loading the spelling list', () => {
  it('fetches the list once for callers at the same time', async () => {
    const first = loadSpellingDictionary();
    expect(loadSpellingDictionary()).toBe(first);
    await first;
    await loadSpellingDictionary();
    expect(fetched).toEqual([SPELLING_LIST]);
  });

  it.each([
    ['does not come', () => serveList(false)],
    ['cannot be read', () => serveList(true, 'not a spelling list')],
  ])('fails with the load message when the list %s, and tries again on the next call', async (_case, serve) => {
    serve();
    await expect(loadSpellingDictionary()).rejects.toThrow(SPELLING_LOAD_FAILED);
    expect(isMisspelled('teh')).toBe(false);
    serveList();
    await loadSpellingDictionary();
    expect(fetched).toHaveLength(2);
    expect(['teh', 'cats', "isn’t"].map(isMisspelled)).toEqual([true, false, false]);
  });
});

describe('marks from the list', () => {
  it('mark the misspelled words, not personal words, code or words of one letter', async () => {
    await loadSpellingDictionary();
    rewireAll(writingCheckHookSlots, { isPersonalWord: (w) => w === 'zork', addPersonalWord: () => false, notify: () => undefined });
    const v = view("the cats sat on teh mat, isn’t it, zork? `dgo` a");
    await tick();
    expect(marked(v)).toEqual(['on', 'teh', 'mat', 'it']);
  });

  it('Mod-. adds the misspelled word at the cursor and lets the key through on a correct one', async () => {
    await loadSpellingDictionary();
    const added: string[] = [];
    rewireAll(writingCheckHookSlots, {
      isPersonalWord: () => false,
      addPersonalWord: (w) => {
        added.push(w);
        return true;
      },
      notify: () => undefined,
    });
    const v = view('the zorbly cat');
    v.dispatch({ selection: EditorSelection.cursor(6) });
    expect(addWordAtCursor(v)).toBe(true);
    expect(added).toEqual(['zorbly']);
    v.dispatch({ selection: EditorSelection.cursor(1) });
    expect(addWordAtCursor(v)).toBe(false);
  });
});
