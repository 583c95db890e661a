// A folder's data files in memory behind the page bridge, answering the
// read/write commands with revisions as the native side does. `meddle` runs
// once just before the next write (another writer's change); `holdReads`
// makes reads wait until `release` is called.
import { installBackend } from '../../web/src/native/transport';
import { isWired, provide } from '../../web/src/foundation/registry';
import { spellingRefresherSlot } from '../../web/src/checks/personal-dictionary';

// No editors here to mark again after a change of the words.
if (!isWired(spellingRefresherSlot)) provide(spellingRefresherSlot, () => undefined);

export interface DataFileStore {
  content: string | null;
  revision: string | null;
  writes: number;
  meddle: null | (() => void);
  release: () => void;
}

export function dataFileStore(initial: string | null, { holdReads = false } = {}): DataFileStore {
  const store: DataFileStore = {
    content: initial,
    revision: initial === null ? null : 'r0',
    writes: 0,
    meddle: null,
    release: () => undefined,
  };
  const gate = holdReads ? new Promise<void>((done) => (store.release = done)) : Promise.resolve();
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
        if (store.meddle) {
          const m = store.meddle;
          store.meddle = null;
          m();
        }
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

export async function settle(): Promise<void> {
  for (let i = 0; i < 40; i += 1) await Promise.resolve();
  await new Promise((r) => setTimeout(r, 0));
}
