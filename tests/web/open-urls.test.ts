import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { callsOf, disk, freshShell, overrides, statusText, writeOnDisk } from './panes-fixture';
import { appState } from '../../web/src/state/app-state';
import { createPane, setActivePane } from '../../web/src/panes/panes';
import { drainOpenUrls } from '../../web/src/shell/open-urls';
import { recordRestore } from '../../web/src/shell/restore-record';

const link = (name: string) => `mossquill://open?path=${encodeURIComponent(`/home/writer/novel/${name}`)}`;

beforeEach(() => {
  freshShell();
  for (const name of ['a.md', 'b.md', 'c.md']) writeOnDisk(name, `# ${name}\n`);
  overrides.set('resolve_workspace_file', ({ path }) => {
    const name = path.split('/').pop();
    if (!disk.has(name)) throw `Could not read ${name}`;
    return name;
  });
  recordRestore(appState.workspaceGeneration, Promise.resolve());
  setActivePane(createPane()!.id);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  // The status line's own timer must not clear the reason before it is read.
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
});
afterEach(() => vi.useRealTimers());

describe('links taken from the queue', () => {
  // A name missing from disk makes the native lookup reject.
  it.each([
    { queue: ['gone.md', 'b.md', 'c.md'], opened: ['b.md', 'c.md'] },
    { queue: ['a.md', 'gone.md', 'c.md'], opened: ['a.md', 'c.md'] },
    { queue: ['a.md', 'b.md', 'gone.md'], opened: ['a.md', 'b.md'] },
  ])('a failing link in $queue tells why and the others still open in order', async ({ queue, opened }) => {
    overrides.set('take_open_urls', () => queue.map(link));
    await drainOpenUrls();
    expect(callsOf('load_file_with_revision').map((c) => (c.args as { name: string }).name)).toEqual(opened);
    expect(appState.panes[0].file).toBe(opened[opened.length - 1]);
    expect(statusText()).toBe('Could not handle a mossquill link: Could not read gone.md');
  });

  it('a queue that cannot be taken opens nothing and leaves the chain usable', async () => {
    overrides.set('take_open_urls', () => {
      throw 'queue unavailable';
    });
    await drainOpenUrls();
    overrides.set('take_open_urls', () => [link('a.md')]);
    await drainOpenUrls();
    expect(appState.panes[0].file).toBe('a.md');
  });
});
