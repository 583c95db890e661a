import { beforeEach, describe, expect, it } from 'vitest';
import { dataFileStore, settle } from './checks-data-store';
import { setWorkspace } from '../../web/src/state/app-state';
import { addPersonalWord, isPersonalWord, loadPersonalDictionary } from '../../web/src/checks/personal-dictionary';
import { clearAlertsForTests } from '../../web/src/foundation/status';

// Reads answer only when released, so a word can be added while the
// folder's dictionary is still loading.
const slowStore = (initial: string | null) => dataFileStore(initial, { holdReads: true });

describe('a word added while the dictionary loads', () => {
  beforeEach(() => {
    localStorage.clear();
    clearAlertsForTests();
    setWorkspace('/books/novel');
  });

  it('is written once the load has ended, merged with the file', async () => {
    const store = slowStore('{"version":1,"words":["alpha"]}');
    const loading = loadPersonalDictionary();
    const notes: string[] = [];
    expect(addPersonalWord('Zeta', (t) => notes.push(t))).toBe(true);
    store.release();
    await loading;
    await settle();
    expect(store.content).toBe('{"version":1,"words":["alpha","zeta"]}');
    expect(notes).toEqual(['Adding to personal dictionary…', 'Added to personal dictionary']);
    expect(isPersonalWord('zeta')).toBe(true);
  });

  it('is refused with the unreadable-file message when the file turns out invalid', async () => {
    const store = slowStore('{"version":2,"words":[]}');
    const loading = loadPersonalDictionary();
    const notes: string[] = [];
    addPersonalWord('zeta', (t) => notes.push(t));
    store.release();
    await loading;
    await settle();
    expect(notes).toEqual([
      'Adding to personal dictionary…',
      'The personal dictionary file could not be read, so the word was not saved.',
    ]);
    expect(store.writes).toBe(0);
  });
});
