import { beforeEach, describe, expect, it } from 'vitest';
import { installBackend } from '../../web/src/bridge';
import { setWorkspace } from '../../web/src/state/app-state';
import { addPersonalWord, isPersonalWord, loadPersonalDictionary } from '../../web/src/checks/personal-dictionary';
import { clearAlertsForTests } from '../../web/src/foundation/alerts';

// A data-file store whose reads answer only when released, so a word can be
// added while the folder's dictionary is still loading.
function slowStore(initial: string | null) {
  const store = { content: initial, revision: initial === null ? null : 'r0', writes: 0, release: () => undefined as void };
  let gate = new Promise<void>((done) => (store.release = done));
  installBackend({
    async invoke(command, args) {
      const a = args as Record<string, unknown>;
      if (command === 'read_workspace_data') {
        await gate;
        return store.content === null
          ? { present: false, content: null, revision: null, problem: null }
          : { present: true, content: store.content, revision: store.revision, problem: null };
      }
      if (command === 'write_workspace_data') {
        if ((a.expectedRevision ?? null) !== store.revision) return { conflict: true, revision: store.revision };
        store.writes += 1;
        store.content = a.content as string;
        store.revision = `r${store.writes}`;
        return { conflict: false, revision: store.revision };
      }
      throw new Error(`unexpected ${command}`);
    },
  });
  return store;
}

async function settle(): Promise<void> {
  for (let i = 0; i < 40; i += 1) await Promise.resolve();
  await new Promise((r) => setTimeout(r, 0));
}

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
