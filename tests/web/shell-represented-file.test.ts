import { beforeEach, describe, expect, it } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { publishRepresentedFile, representedPath } from '../../web/src/shell/represented-file';
import { recordRestore, waitForRestore } from '../../web/src/shell/restore-record';
import { appState, setActivePaneId, setPanes, setWorkspace, type Pane } from '../../web/src/state/app-state';

const published: unknown[] = [];
installBackend({
  async invoke(command, args) {
    if (command === 'set_represented_file') published.push((args as { path: unknown }).path);
    return null;
  },
});

function pane(file: string | null): Pane {
  return { id: 'p', file, disposed: false } as unknown as Pane;
}

beforeEach(() => {
  published.length = 0;
});

describe('represented file', () => {
  it('joins a folder stored with trailing slashes with exactly one slash', () => {
    setWorkspace('/home/me/novel//');
    setPanes([pane('part 1/ch1.md')]);
    setActivePaneId('p');
    expect(representedPath()).toBe('/home/me/novel/part 1/ch1.md');
  });

  it('publishes null once and then only changes', async () => {
    setWorkspace('/home/me/novel');
    setPanes([pane(null)]);
    setActivePaneId('p');
    await publishRepresentedFile();
    await publishRepresentedFile();
    setPanes([pane('a.md')]);
    await publishRepresentedFile();
    await publishRepresentedFile();
    expect(published).toEqual([null, '/home/me/novel/a.md']);
  });
});

describe('restore record', () => {
  it('answers only for the current generation, after the restore settled', async () => {
    setWorkspace('/f');
    const generation = appState.workspaceGeneration;
    let finish!: () => void;
    recordRestore(generation, new Promise<void>((_r, reject) => (finish = () => reject(new Error('x')))));
    expect(await waitForRestore(generation - 1)).toBe(false);
    const waiting = waitForRestore(generation);
    finish();
    expect(await waiting).toBe(true);
    setWorkspace('/g');
    expect(await waitForRestore(generation)).toBe(false);
  });
});
