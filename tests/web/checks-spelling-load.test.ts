// Loading the spelling checker and marking words with it when its parts
// answer later, as workers do: one load for concurrent callers, the load
// message and a retry, building in the page when the parts cannot start,
// replies that come after a newer change, Mod-. before the verdict is known,
// and a checker whose part dies.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EditorSelection } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { markdown } from '@codemirror/lang-markdown';
import {
  addWordAtCursor,
  isMisspelled,
  loadSpellingDictionary,
  setSpellCheckerForTests,
  setSpellingPartsForTests,
  writingCheckHookSlots,
  SPELLING_LOAD_FAILED,
  spellingExtensions,
  spellingMarks,
} from '../../web/src/checks/spelling';
import { rewireAll } from './rewire';
import { SMALL_AFF, SMALL_DIC, type Threadless, threadless } from './checks-spelling-fixture';
import { destroyViews, markedTexts, mountView, tick } from './checks-views';

// Building a checker from the dictionary files is slow on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let fetched: string[] = [];
let answer: (url: string) => { ok: boolean; text: () => Promise<string> } = () => ({ ok: false, text: async () => '' });
let ports: Threadless[] = [];

function serveDictionary(ok = true) {
  answer = (url) => ({ ok, text: async () => (url.endsWith('.aff') ? SMALL_AFF : SMALL_DIC) });
}

const view = (doc: string) => mountView(doc, [markdown(), spellingExtensions()]);
const marked = (v: EditorView) => markedTexts(v, spellingMarks);

beforeEach(() => {
  setSpellCheckerForTests(null);
  fetched = [];
  ports = [];
  serveDictionary();
  vi.stubGlobal('fetch', async (url: string) => {
    fetched.push(url);
    return answer(url);
  });
  setSpellingPartsForTests(() => {
    const port = threadless();
    ports.push(port);
    return port;
  });
});

afterEach(() => {
  destroyViews();
  vi.unstubAllGlobals();
  setSpellingPartsForTests('workers');
  setSpellCheckerForTests(null);
  rewireAll(writingCheckHookSlots, { isPersonalWord: () => false, addPersonalWord: () => false, notify: () => undefined });
});

describe('loading the spelling checker', () => {
  it('fetches both files once for callers at the same time and builds the parts', async () => {
    const first = loadSpellingDictionary();
    expect(loadSpellingDictionary()).toBe(first);
    await first;
    await loadSpellingDictionary();
    expect(fetched.sort()).toEqual(['/dictionaries/en_US.aff', '/dictionaries/en_US.dic']);
    expect(ports.length).toBeGreaterThanOrEqual(2);
    expect(ports.map((p) => p.sent[0])).toMatchObject(ports.map((_, index) => ({ type: 'build', index, count: ports.length })));
  });

  it('fails with the load message when a file does not come, and tries again on the next call', async () => {
    serveDictionary(false);
    await expect(loadSpellingDictionary()).rejects.toThrow(SPELLING_LOAD_FAILED);
    expect(ports.every((p) => p.stopped)).toBe(true);
    serveDictionary();
    await loadSpellingDictionary();
    expect(fetched).toHaveLength(4);
  });

  it('builds in the page when the parts cannot start', async () => {
    setSpellingPartsForTests(() => {
      throw new Error('no workers here');
    });
    await loadSpellingDictionary();
    // The page's own checker knows every verdict at once.
    expect(['teh', 'cats', "isn’t"].map(isMisspelled)).toEqual([true, false, false]);
  });
});

describe('marks from parts that answer later', () => {
  it('mark the misspelled words once the parts have answered', async () => {
    await loadSpellingDictionary();
    rewireAll(writingCheckHookSlots, { isPersonalWord: (w) => w === 'zork', addPersonalWord: () => false, notify: () => undefined });
    const v = view("the cats sat on teh mat, isn’t it, zork? `dgo`");
    expect(isMisspelled('teh')).toBe(false);
    await tick();
    expect(marked(v)).toEqual(['on', 'teh', 'mat', 'it']);
    expect(isMisspelled('teh')).toBe(true);
  });

  it('drop a reply that comes after a newer change, and mark the newer text', async () => {
    await loadSpellingDictionary();
    for (const port of ports) port.hold = true;
    const v = view('the tac sat');
    await tick();
    v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: 'tac the cat' } });
    for (const port of ports) port.release();
    await tick();
    // The reply told that "tac" is misspelled, but it answered the older text.
    expect(isMisspelled('tac')).toBe(true);
    expect(marked(v)).toEqual([]);
    await tick(320);
    for (const port of ports) port.release();
    await tick();
    expect(marked(v)).toEqual(['tac']);
  });

  it('Mod-. on a word not looked up yet takes the key, looks it up and adds it when misspelled', async () => {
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
    for (const port of ports) port.hold = true;
    const v = view('the zorbly cat');
    v.dispatch({ selection: EditorSelection.cursor(6) });
    expect(addWordAtCursor(v)).toBe(true);
    v.dispatch({ selection: EditorSelection.cursor(1) });
    expect(addWordAtCursor(v)).toBe(true);
    for (const port of ports) port.release();
    await tick();
    expect(added).toEqual(['zorbly']);
    // Now the verdicts are known: a correct word lets the key through.
    expect(addWordAtCursor(v)).toBe(false);
  });

  it('a part that dies drops the checker with the retry message, and the next load builds again', async () => {
    const notes: string[] = [];
    rewireAll(writingCheckHookSlots, { isPersonalWord: () => false, addPersonalWord: () => false, notify: (text) => notes.push(text) });
    await loadSpellingDictionary();
    ports[0].fail();
    expect(notes).toEqual(['Local spelling dictionary could not load. Toggle local highlighting to retry.']);
    expect(isMisspelled('teh')).toBe(false);
    const before = ports.length;
    await loadSpellingDictionary();
    expect(ports.length).toBe(before * 2);
  });
});
