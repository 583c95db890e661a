import { beforeEach, describe, expect, it } from 'vitest';
import { dataFileStore, settle } from './checks-data-store';
import { appState, setWorkspace } from '../../web/src/state/app-state';
import {
  addPersonalWord,
  dictionaryForExport,
  dictionaryStateForTests,
  isPersonalWord,
  loadPersonalDictionary,
} from '../../web/src/checks/personal-dictionary';
import { alertQueueForTests, clearAlertsForTests } from '../../web/src/foundation/status';

const fakeStore = (initial: string | null) => dataFileStore(initial);

describe('personal dictionary', () => {
  beforeEach(() => {
    localStorage.clear();
    clearAlertsForTests();
    setWorkspace('/books/novel');
  });

  it('adds a word with the revision it read and merges a concurrent change', async () => {
    const store = fakeStore('{"version":1,"words":["alpha"]}');
    await loadPersonalDictionary();
    expect(isPersonalWord('Alpha')).toBe(true);
    const notes: string[] = [];
    store.meddle = () => {
      store.content = '{"version":1,"words":["alpha","gamma"]}';
      store.revision = 'other';
    };
    expect(addPersonalWord('Zeta', (t) => notes.push(t))).toBe(true);
    await settle();
    expect(store.content).toBe('{"version":1,"words":["alpha","gamma","zeta"]}');
    expect(notes).toEqual(['Adding to personal dictionary…', 'Added to personal dictionary']);
    expect(isPersonalWord('gamma')).toBe(true);
  });

  it.each([
    ['Bennet', true],
    ["Bennet's", true],
    ['Bennet’s', true],
    ["BENNET'S", true],
    ['Bennets', false],
    ["Bingley's", false],
  ])('knows %s once "bennet" is added: %s', async (word, known) => {
    fakeStore('{"version":1,"words":["bennet"]}');
    await loadPersonalDictionary();
    expect(isPersonalWord(word)).toBe(known);
  });

  it('never overwrites an invalid file', async () => {
    const store = fakeStore('{"version":2,"words":[]}');
    await loadPersonalDictionary();
    expect(dictionaryStateForTests()?.status).toBe('invalid');
    expect(alertQueueForTests().some((a) => a.message.startsWith('Personal dictionary at /books/novel/.mossquill/dictionary.json could not be read ('))).toBe(true);
    const notes: string[] = [];
    addPersonalWord('zeta', (t) => notes.push(t));
    await settle();
    expect(notes).toEqual(['The personal dictionary file could not be read, so the word was not saved.']);
    expect(store.writes).toBe(0);
  });

  it('seeds a new folder from the earlier list and reports dropped entries', async () => {
    localStorage.setItem('personal-dictionary', JSON.stringify(['Beta', 'alpha', 'x', 42]));
    const store = fakeStore(null);
    await loadPersonalDictionary();
    await settle();
    expect(store.content).toBe('{"version":1,"words":["alpha","beta"]}');
    expect(alertQueueForTests().some((a) => a.message === '2 earlier dictionary entries were not valid words and were not copied.')).toBe(true);
    expect(localStorage.getItem('personal-dictionary')).not.toBeNull();
    expect(await dictionaryForExport(appState.workspaceGeneration)).toEqual({
      note: 'included',
      words: ['alpha', 'beta'],
    });
  });

  it('reports a full dictionary and leaves the file alone', async () => {
    const letters = (n: number) => Array.from({ length: 4 }, (_, k) => 'abcdefghijklmnopqrstuvwxyz'[Math.floor(n / 26 ** (3 - k)) % 26]).join('');
    const sorted = Array.from({ length: 10_000 }, (_, i) => `w${letters(i)}`);
    const store = fakeStore(JSON.stringify({ version: 1, words: sorted }));
    await loadPersonalDictionary();
    expect(dictionaryStateForTests()?.status).toBe('ready');
    const notes: string[] = [];
    addPersonalWord('zzzzzz', (t) => notes.push(t));
    await settle();
    expect(notes[1]).toBe('Personal dictionary is full (10,000 words).');
    expect(store.writes).toBe(0);
  });
});
