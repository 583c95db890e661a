import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { acquireMutationGate, releaseMutationGate } from '../../web/src/foundation/gate';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { flushPane, savePane } from '../../web/src/panes/saving';
import type { Pane } from '../../web/src/state/app-state';
import { alertTexts, callsOf, freshShell, overrides, settle, writeOnDisk, disk } from './panes-fixture';
// After the fixture: the model's module reads the page's globals when it loads.
import { SoundingBoard, type SoundingBoardSnapshot } from '../../web/src/ai/sounding-board-model';

// Building the whole shell for every case is slow on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

function type(view: EditorView, text: string): void {
  const at = view.state.doc.length;
  view.dispatch({ changes: { from: at, insert: text }, selection: { anchor: at + text.length }, userEvent: 'input.type' });
}

async function openPane(name: string, content: string): Promise<Pane> {
  writeOnDisk(name, content);
  const pane = createPane()!;
  expect(await openDocumentInPane(name, pane)).toBe(true);
  return pane;
}

beforeEach(() => freshShell());
afterEach(() => {
  vi.useRealTimers();
  releaseMutationGate();
});

describe('autosave', () => {
  it('waits for one second after the last key: continuous typing never saves', async () => {
    const pane = await openPane('a.md', 'Start');
    vi.useFakeTimers();
    for (let i = 0; i < 50; i++) {
      type(pane.view!, 'x');
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(callsOf('save_file_with_revision')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(899);
    expect(callsOf('save_file_with_revision')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await settle();
    const saves = callsOf('save_file_with_revision');
    expect(saves).toHaveLength(1);
    expect((saves[0].args as { content: string }).content).toBe('Start' + 'x'.repeat(50));
    expect(disk.get('a.md')!.content).toBe('Start' + 'x'.repeat(50));
    expect(pane.dirty).toBe(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(callsOf('save_file_with_revision')).toHaveLength(1);
  });

  it('retries every second while the mutation gate is closed, and saves once it opens', async () => {
    const pane = await openPane('a.md', 'Start');
    vi.useFakeTimers();
    type(pane.view!, ' more');
    acquireMutationGate();
    await vi.advanceTimersByTimeAsync(5000);
    expect(callsOf('save_file_with_revision')).toHaveLength(0);
    expect(pane.dirty).toBe(true);
    expect(alertTexts()).toEqual([]);
    releaseMutationGate();
    await vi.advanceTimersByTimeAsync(1000);
    await settle();
    expect(callsOf('save_file_with_revision')).toHaveLength(1);
    expect(disk.get('a.md')!.content).toBe('Start more');
    expect(pane.dirty).toBe(false);
  });

  it('a save whose reply arrives after more typing keeps the newer text and saves it next', async () => {
    const pane = await openPane('a.md', 'One');
    let release: () => void = () => undefined;
    const gate = new Promise<void>((r) => { release = r; });
    overrides.set('save_file_with_revision', async ({ name, content, expectedRevision }) => {
      await gate;
      overrides.delete('save_file_with_revision');
      expect(expectedRevision).toBe(disk.get(name)!.revision);
      const revision = writeOnDisk(name, content);
      return { saved: true, conflict: false, revision, historyWarning: null };
    });
    type(pane.view!, ' two');
    const first = savePane(pane);
    type(pane.view!, ' three');
    release();
    await first;
    expect(pane.dirty).toBe(true);
    expect(disk.get('a.md')!.content).toBe('One two');
    const firstReply = disk.get('a.md')!.revision;
    expect(pane.revision).toBe(firstReply);
    await flushPane(pane);
    expect(disk.get('a.md')!.content).toBe('One two three');
    const saves = callsOf('save_file_with_revision');
    expect(saves).toHaveLength(2);
    expect((saves[1].args as { expectedRevision: string }).expectedRevision).toBe(firstReply);
    expect(pane.dirty).toBe(false);
  });

  it('a save finishing after the pane switched document leaves that pane alone', async () => {
    const pane = await openPane('a.md', 'A');
    writeOnDisk('b.md', 'B');
    let release: () => void = () => undefined;
    const gate = new Promise<void>((r) => { release = r; });
    overrides.set('save_file_with_revision', async ({ name, content }) => {
      await gate;
      overrides.delete('save_file_with_revision');
      return { saved: true, conflict: false, revision: writeOnDisk(name, content), historyWarning: null };
    });
    type(pane.view!, '!');
    const save = savePane(pane);
    const opening = openDocumentInPane('b.md', pane);
    release();
    await save;
    expect(await opening).toBe(true);
    expect(pane.file).toBe('b.md');
    expect(pane.revision).toBe(disk.get('b.md')!.revision);
    expect(pane.dirty).toBe(false);
    expect(disk.get('a.md')!.content).toBe('A!');
  });

  it('a history warning is shown as an alert and a rejected save as "Autosave failed"', async () => {
    const pane = await openPane('a.md', 'A');
    overrides.set('save_file_with_revision', ({ name, content }) => ({
      saved: true, conflict: false, revision: writeOnDisk(name, content), historyWarning: 'the history is locked',
    }));
    type(pane.view!, '1');
    await flushPane(pane);
    expect(alertTexts()).toContain('File saved, but version history is unavailable: the history is locked');
    overrides.set('save_file_with_revision', () => { throw 'The disk is full'; });
    vi.useFakeTimers();
    type(pane.view!, '2');
    await vi.advanceTimersByTimeAsync(1000);
    await settle();
    expect(alertTexts()).toContain('Autosave failed: The disk is full');
    expect(pane.dirty).toBe(true);
  });
});

describe('a save and what the Sounding Board window was last sent', () => {
  it('a save that moves the revision sends the window a fresh token, so its next prompt is not refused as changed', async () => {
    const pane = await openPane('a.md', 'Start');
    const board = new SoundingBoard();
    const follow = () => board.handleContextChanged();
    window.addEventListener('mossquill:context-changed', follow);
    try {
      board.setVisible('detached', true);
      let shown: SoundingBoardSnapshot | null = null;
      board.subscribe((snapshot) => { shown = snapshot; });
      vi.useFakeTimers();
      type(pane.view!, ' more');
      await vi.advanceTimersByTimeAsync(1000);
      await settle();
      expect(callsOf('save_file_with_revision')).toHaveLength(1);
      expect(pane.revision).toBe(disk.get('a.md')!.revision);
      const sent = shown!.token;
      // What submitting a prompt does first.
      board.refreshContext();
      expect(board.token).toBe(sent);
    } finally {
      window.removeEventListener('mossquill:context-changed', follow);
    }
  });
});
