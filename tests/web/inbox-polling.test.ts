import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EditorSelection } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { acceptProposal, proposalField, removeProposal, toggleProposal } from '../../web/src/editor/proposals';
import { setDocumentList } from '../../web/src/state/app-state';
import {
  checkProposal, inboxStateForTests, resetInboxForTests, startInboxPolling, type InboxRequest,
} from '../../web/src/inbox/sondrel-inbox';
import { wireProposalInbox } from '../../web/src/wiring';
import { FOLDER, callsOf, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

wireProposalInbox();

// The first editor of a file builds the whole language stack; a loaded machine needs time for that.
vi.setConfig({ testTimeout: 30_000 });

const NOW = Date.parse('2026-03-01T12:00:00Z');
const TEXT = 'She walked slowly to the door.';
const ORIGINAL = 'walked slowly';

let queue: Array<{ registered?: Record<string, string | null>; requests: InboxRequest[] } | string> = [];

function proposalContent(id: string, extra: Record<string, unknown> = {}): string {
  return JSON.stringify({
    version: 1, id, source: 'sondrel', createdAt: new Date(NOW - 1000).toISOString(),
    instruction: 'tighten', original: ORIGINAL, replacement: 'strolled', ...extra,
  });
}

function request(id: string, extra: Record<string, unknown> = {}, fields: Partial<InboxRequest> = {}): InboxRequest {
  return { id, revision: 'r1', content: proposalContent(id, extra), problem: null, existingResult: null, ...fields };
}

const resolved = () => callsOf('sondrel_inbox_resolve').map((c) => {
  const a = c.args as { id: string; status: string };
  return `${a.id}:${a.status}`;
});

async function scan(): Promise<void> {
  await vi.advanceTimersByTimeAsync(1000);
  await settle(30);
}

async function editorWithSelection(): Promise<EditorView> {
  writeOnDisk('ch.md', TEXT);
  setDocumentList(['ch.md']);
  const pane = createPane()!;
  expect(await openDocumentInPane('ch.md', pane)).toBe(true);
  const view = pane.view!;
  const from = TEXT.indexOf(ORIGINAL);
  view.dispatch({ selection: EditorSelection.single(from, from + ORIGINAL.length) });
  return view;
}

const proposals = (view: EditorView) => view.state.field(proposalField, false) ?? [];

beforeEach(() => {
  freshShell();
  resetInboxForTests();
  queue = [];
  overrides.set('sondrel_inbox_scan', () => {
    const next = queue.shift() ?? { requests: [] };
    if (typeof next === 'string') throw next;
    return { registered: next.registered ?? {}, requests: next.requests };
  });
  overrides.set('sondrel_inbox_resolve', () => ({ conflict: false }));
  overrides.set('sondrel_inbox_discard', () => null);
});

afterEach(() => {
  resetInboxForTests();
  vi.useRealTimers();
});

describe('polling', () => {
  it('"unsupported" stops polling after exactly one scan and shows nothing', async () => {
    vi.useFakeTimers({ now: NOW });
    overrides.set('sondrel_inbox_scan', () => { throw 'unsupported'; });
    startInboxPolling();
    await scan();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(callsOf('sondrel_inbox_scan')).toHaveLength(1);
    expect(inboxStateForTests()).toMatchObject({ pollingActive: false, pollingStopped: true, timerPending: false });
    expect(statusText()).toBe('');
  });

  it('another failure stops polling with one message', async () => {
    vi.useFakeTimers({ now: NOW });
    queue = ['The inbox folder is unreadable'];
    startInboxPolling();
    await scan();
    expect(statusText()).toBe('Sondrel proposals are off: The inbox folder is unreadable');
    await vi.advanceTimersByTimeAsync(5000);
    expect(callsOf('sondrel_inbox_scan')).toHaveLength(1);
  });

  it('scans again 1000 ms after a scan ends, never overlapping', async () => {
    vi.useFakeTimers({ now: NOW });
    startInboxPolling();
    startInboxPolling();
    await vi.advanceTimersByTimeAsync(0);
    expect(callsOf('sondrel_inbox_scan')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(999);
    expect(callsOf('sondrel_inbox_scan')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(callsOf('sondrel_inbox_scan')).toHaveLength(2);
  });
});

describe('checking requests', () => {
  it.each([
    ['valid', request('a'), true],
    ['a problem', request('a', {}, { problem: 'too large' }), false],
    ['no content', request('a', {}, { content: null }), false],
    ['not JSON', request('a', {}, { content: '{' }), false],
    ['an array', request('a', {}, { content: '[]' }), false],
    ['version 2', request('a', { version: 2 }), false],
    ['another id', request('a', { id: 'b' }), false],
    ['another source', request('a', { source: 'x' }), false],
    ['a bad date', request('a', { createdAt: 'soon' }), false],
    ['a long instruction', request('a', { instruction: 'x'.repeat(201) }), false],
    ['an empty original', request('a', { original: '' }), false],
    ['a long replacement', request('a', { replacement: 'x'.repeat(16385) }), false],
    ['a relative document', request('a', { document: 'ch.md' }), false],
    ['a file URL on another host', request('a', { document: 'file://server/home/ch.md' }), false],
    ['a badly encoded file URL', request('a', { document: 'file:///home/%E0%A4%A.md' }), false],
    ['a localhost file URL', request('a', { document: 'file://localhost/home/ch.md' }), true],
  ])('%s', (_what, req, usable) => {
    expect(checkProposal(req) !== null).toBe(usable);
  });

  it('records invalid, future, expired, stale and already-decided requests without showing them', async () => {
    vi.useFakeTimers({ now: NOW });
    const view = await editorWithSelection();
    queue = [{
      requests: [
        request('bad', { version: 2 }),
        request('future', { createdAt: new Date(NOW + 6000).toISOString() }),
        request('old', { createdAt: new Date(NOW - 121_000).toISOString() }),
        request('other', { original: 'walked' }),
        request('done', {}, { existingResult: 'accepted' }),
        request('again', {}, { existingResult: 'shown' }),
      ],
    }];
    startInboxPolling();
    await scan();
    expect(resolved()).toEqual(['bad:refusedInvalid', 'future:refusedInvalid', 'old:expired', 'other:refusedStale', 'again:expired']);
    expect(callsOf('sondrel_inbox_discard').map((c) => c.args)).toEqual([{ id: 'done', expectedRevision: 'r1' }]);
    expect(proposals(view)).toHaveLength(0);
  });

  it('an empty selection is stale', async () => {
    vi.useFakeTimers({ now: NOW });
    const view = await editorWithSelection();
    view.dispatch({ selection: EditorSelection.cursor(0) });
    queue = [{ requests: [request('a')] }];
    startInboxPolling();
    await scan();
    expect(resolved()).toEqual(['a:refusedStale']);
  });

  it('a file URL naming the document with doubled slashes matches it', async () => {
    vi.useFakeTimers({ now: NOW });
    const view = await editorWithSelection();
    queue = [{ requests: [request('a', { document: `file://localhost/${FOLDER}//ch.md` })] }];
    startInboxPolling();
    await scan();
    expect(resolved()).toEqual(['a:shown']);
    expect(proposals(view).map((p) => p.id)).toEqual(['sondrel-a']);
  });
});

describe('shown proposals', () => {
  async function show(id = 'a'): Promise<EditorView> {
    const view = await editorWithSelection();
    queue.push({ requests: [request(id)] });
    startInboxPolling();
    await scan();
    expect(proposals(view).map((p) => p.id)).toEqual([`sondrel-${id}`]);
    expect(statusText()).toBe('Sondrel proposed a rewrite: Tab to accept, Esc to reject');
    return view;
  }

  it.each([
    ['Tab on version B', (v: EditorView) => acceptProposal(v, 'sondrel-a'), 'accepted', 'She strolled to the door.'],
    ['Tab on version A', (v: EditorView) => { v.dispatch({ effects: toggleProposal.of('sondrel-a') }); acceptProposal(v, 'sondrel-a'); }, 'rejected', TEXT],
    ['Escape', (v: EditorView) => v.dispatch({ effects: removeProposal.of('sondrel-a') }), 'rejected', TEXT],
    ['typing inside it', (v: EditorView) => v.dispatch({ changes: { from: 6, insert: 'x' } }), 'refusedStale', 'She waxlked slowly to the door.'],
  ])('%s is recorded', async (_what, act, outcome, text) => {
    vi.useFakeTimers({ now: NOW });
    const view = await show();
    act(view);
    await settle(30);
    expect(resolved()).toEqual(['a:shown', `a:${outcome}`]);
    expect(view.state.doc.toString()).toBe(text);
    expect(inboxStateForTests().entries.size).toBe(0);
  });

  it('a new request waits while a proposal is shown, then comes through', async () => {
    vi.useFakeTimers({ now: NOW });
    const view = await show();
    queue.push({ registered: { a: 'r1' }, requests: [request('b')] });
    await scan();
    expect(resolved()).toEqual(['a:shown']);
    view.dispatch({ effects: removeProposal.of('sondrel-a') });
    await settle(30);
    const from = TEXT.indexOf(ORIGINAL);
    view.dispatch({ selection: EditorSelection.single(from, from + ORIGINAL.length) });
    queue.push({ requests: [request('b')] });
    await scan();
    expect(resolved()).toEqual(['a:shown', 'a:rejected', 'b:shown']);
  });

  it('a proposal whose revision changed in the inbox disappears without a record', async () => {
    vi.useFakeTimers({ now: NOW });
    const view = await show();
    queue.push({ registered: { a: 'r2' }, requests: [] });
    await scan();
    expect(proposals(view)).toHaveLength(0);
    expect(resolved()).toEqual(['a:shown']);
    expect(callsOf('sondrel_inbox_scan').at(-1)!.args).toEqual({ registered: ['a'] });
  });

  it('a proposal whose editor went away is recorded as expired; failed records are retried and reported once', async () => {
    vi.useFakeTimers({ now: NOW });
    const view = await show();
    view.destroy();
    let failures = 0;
    overrides.set('sondrel_inbox_resolve', () => {
      failures += 1;
      throw 'busy';
    });
    for (let i = 0; i < 3; i++) {
      queue.push({ registered: { a: 'r1' }, requests: [] });
      await scan();
    }
    expect(failures).toBe(3);
    expect(statusText()).toBe("Couldn't record the Sondrel outcome.");
    overrides.set('sondrel_inbox_resolve', () => ({ conflict: false }));
    queue.push({ requests: [] });
    await scan();
    expect(resolved().at(-1)).toBe('a:expired');
    expect(inboxStateForTests().entries.size).toBe(0);
  });

  it('a failed "shown" record shows nothing', async () => {
    vi.useFakeTimers({ now: NOW });
    const view = await editorWithSelection();
    overrides.set('sondrel_inbox_resolve', () => ({ conflict: true }));
    queue.push({ requests: [request('a')] });
    startInboxPolling();
    await scan();
    expect(proposals(view)).toHaveLength(0);
    expect(view.state.field(proposalField)).toEqual([]);
  });
});
