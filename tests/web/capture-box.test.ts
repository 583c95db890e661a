import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { deliverEvent } from '../../web/src/native/transport';
import { createPane, mirrorActivePane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { acquireMutationGate } from '../../web/src/foundation/gate';
import { diagnosticsSnapshot, clearDiagnosticsForTests } from '../../web/src/foundation/diagnostics';
import { appState, knownRevision, setDocumentList, setWorkspace, type Pane } from '../../web/src/state/app-state';
import { handleGlobalKey } from '../../web/src/shell/keys';
import {
  closeQuickCapture, listenForQuickCapture, openQuickCapture, saveQuickCapture, showQuickCaptureStatus,
} from '../../web/src/capture/quick-capture';
import { alertTexts, callsOf, disk, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

// The first editor of a file builds the whole language stack; a loaded machine needs time for that.
vi.setConfig({ testTimeout: 30_000 });

const CAPTURE = 'Quick Capture.md';
const $ = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const note = () => $<HTMLTextAreaElement>('quick-capture-content');
const isOpen = () => $('quick-capture-overlay')?.classList.contains('active') === true;

function captureCommands(): void {
  overrides.set('append_quick_capture', ({ content, capturedAt }) => {
    const previous = (disk.get(CAPTURE)?.content ?? '').replace(/[\r\n]+$/, '');
    const text = (previous ? previous + '\n\n' : '') + `## ${capturedAt}\n\n${content}\n`;
    return { revision: writeOnDisk(CAPTURE, text), historyWarning: null };
  });
}

function key(target: EventTarget, init: KeyboardEventInit): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

function type(view: EditorView, text: string): void {
  view.dispatch({ changes: { from: view.state.doc.length, insert: text }, userEvent: 'input.type' });
}

async function openCapturePane(content: string): Promise<Pane> {
  writeOnDisk(CAPTURE, content);
  setDocumentList([CAPTURE]);
  const pane = createPane()!;
  expect(await openDocumentInPane(CAPTURE, pane)).toBe(true);
  return pane;
}

beforeEach(() => {
  freshShell();
  captureCommands();
  clearDiagnosticsForTests();
  closeQuickCapture();
});

describe('opening and keys', () => {
  it('the native event opens the box focused; not while a save conflict is asked', async () => {
    await listenForQuickCapture();
    deliverEvent('quick-capture-requested', null);
    expect(isOpen()).toBe(true);
    expect(document.activeElement).toBe(note());
    expect($('quick-capture-overlay').getAttribute('aria-hidden')).toBe('false');
    expect($('palette-overlay').hasAttribute('inert')).toBe(true);
    closeQuickCapture();

    const conflict = document.createElement('div');
    conflict.className = 'save-conflict-overlay';
    $('app').appendChild(conflict);
    deliverEvent('quick-capture-requested', null);
    expect(isOpen()).toBe(false);
  });

  it('opens with a folder notice when none is open', () => {
    setWorkspace('');
    openQuickCapture();
    expect(isOpen()).toBe(true);
    expect($('quick-capture-error').textContent).toBe('Select a workspace before saving a capture.');
  });

  it('Escape closes and keeps the note; Ctrl+S is swallowed, editing keys keep their default', () => {
    const before = document.createElement('button');
    $('app').appendChild(before);
    before.focus();
    openQuickCapture();
    note().value = 'kept';
    const save = key(note(), { key: 's', ctrlKey: true });
    expect(save.defaultPrevented).toBe(true);
    for (const k of ['z', 'v', 'ArrowLeft', 'Backspace']) expect(key(note(), { key: k, ctrlKey: true }).defaultPrevented).toBe(false);
    // Nothing reaches the page's own keys while the box is open.
    const palette = new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, cancelable: true });
    handleGlobalKey(palette);
    expect($('palette-overlay').classList.contains('active')).toBe(false);
    expect(key(note(), { key: 'Escape' }).defaultPrevented).toBe(true);
    expect(isOpen()).toBe(false);
    expect(document.activeElement).toBe(before);
    openQuickCapture();
    expect(note().value).toBe('kept');
  });

  it('Tab cycles among the note and the buttons', () => {
    openQuickCapture();
    const order = ['quick-capture-cancel', 'quick-capture-save', 'quick-capture-content'];
    for (const id of order) {
      key(document.activeElement!, { key: 'Tab' });
      expect(document.activeElement!.id).toBe(id);
    }
    key(document.activeElement!, { key: 'Tab', shiftKey: true });
    expect(document.activeElement!.id).toBe('quick-capture-save');
  });

  it('the box survives a rebuilt shell', () => {
    openQuickCapture();
    note().value = 'still here';
    closeQuickCapture();
    document.getElementById('app')!.innerHTML = '';
    openQuickCapture();
    expect(note().value).toBe('still here');
    expect(isOpen()).toBe(true);
  });
});

describe('saving a capture', () => {
  // The capture's heading is read from the clock; a fixed one keeps a turning minute out of the comparison.
  const NOW = new Date(2026, 2, 1, 9, 41, 30);
  beforeEach(() => { vi.useFakeTimers({ toFake: ['Date'], now: NOW }); });
  afterEach(() => { vi.useRealTimers(); });

  it('refuses a note of only spaces without a call', async () => {
    openQuickCapture();
    note().value = '   ';
    await saveQuickCapture();
    expect($('quick-capture-error').textContent).toBe('Enter a note to capture.');
    expect(callsOf('append_quick_capture')).toHaveLength(0);
  });

  it('Ctrl+Enter appends the note, lists the new document and closes', async () => {
    setDocumentList(['a.md']);
    openQuickCapture();
    note().value = '  idea ';
    key(note(), { key: 'Enter', ctrlKey: true });
    expect($<HTMLButtonElement>('quick-capture-save').textContent).toBe('Saving…');
    expect(note().disabled).toBe(true);
    await settle(20);
    const args = callsOf('append_quick_capture')[0].args as { content: string; capturedAt: string };
    expect(args.content).toBe('idea');
    expect(args.capturedAt).toBe(NOW.toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' }));
    expect(disk.get(CAPTURE)!.content).toBe(`## ${args.capturedAt}\n\nidea\n`);
    expect(appState.documentList).toEqual(['a.md', CAPTURE]);
    expect(knownRevision(CAPTURE)).toBe(disk.get(CAPTURE)!.revision);
    expect(isOpen()).toBe(false);
    expect(note().value).toBe('');
    expect(statusText()).toBe('Saved to Quick Capture.md.');
  });

  it('saves an edited capture pane first, then shows the appended note in it and its reference', async () => {
    const pane = await openCapturePane('Old notes.');
    type(pane.view!, ' More.');
    const reference = mirrorActivePane()!;
    openQuickCapture();
    note().value = 'idea';
    await saveQuickCapture();
    await settle(20);
    const text = disk.get(CAPTURE)!.content;
    expect(text.startsWith('Old notes. More.\n\n## ')).toBe(true);
    expect(text.endsWith('\n\nidea\n')).toBe(true);
    expect(pane.view!.state.doc.toString()).toBe(text);
    expect(pane.revision).toBe(disk.get(CAPTURE)!.revision);
    expect(pane.dirty).toBe(false);
    expect(reference.content).toBe(text);
    expect(statusText()).toBe('Saved to Quick Capture.md.');
  });

  it('a capture pane edited during the append is left alone and the alert says so', async () => {
    const pane = await openCapturePane('Old.');
    overrides.set('append_quick_capture', () => {
      type(pane.view!, ' typing');
      return { revision: writeOnDisk(CAPTURE, 'Old.\n\n## t\n\nidea\n'), historyWarning: null };
    });
    openQuickCapture();
    note().value = 'idea';
    await saveQuickCapture();
    expect(pane.view!.state.doc.toString()).toBe('Old. typing');
    expect(alertTexts()).toContain('Saved to Quick Capture.md. The capture was saved, but a capture pane changed during the append and was left untouched.');
  });

  it.each([
    ['the update gate', () => acquireMutationGate(), 'mossquill is installing an update; changes are paused'],
    ['a native refusal', () => overrides.set('append_quick_capture', () => { throw 'Quick Capture.md exceeds the 16777216 byte limit'; }), 'Quick Capture.md exceeds the 16777216 byte limit'],
  ])('a failure from %s keeps the box open with the note', async (_what, arrange, message) => {
    arrange();
    openQuickCapture();
    note().value = 'idea';
    await saveQuickCapture();
    expect(isOpen()).toBe(true);
    expect(note().value).toBe('idea');
    expect(note().disabled).toBe(false);
    expect($('quick-capture-error').textContent).toBe(message);
  });

  it('a history warning becomes an alert and a diagnostic', async () => {
    overrides.set('append_quick_capture', () => ({ revision: 'r1', historyWarning: 'commit failed' }));
    openQuickCapture();
    note().value = 'idea';
    await saveQuickCapture();
    expect(alertTexts()).toContain('Capture saved, but version history is unavailable: commit failed');
    expect(diagnosticsSnapshot().map((d) => d.code)).toContain('history_unavailable');
  });
});

describe('shortcut status', () => {
  it.each([
    [{ registered: true, shortcut: 'Ctrl+Alt+Space', error: null }, 'status', 'Quick Capture shortcut registered: Ctrl+Alt+Space.'],
    [{ registered: false, shortcut: 'Ctrl+Alt+Space', error: 'taken by another program' }, 'alert', 'Quick Capture shortcut issue: taken by another program'],
    [{ registered: false, shortcut: 'Ctrl+Alt+Space', error: null }, 'alert', 'Quick Capture shortcut unavailable.'],
    ['throw', 'alert', 'Could not read Quick Capture shortcut status: no bridge'],
  ])('%j gives the %s %s', async (reply, kind, text) => {
    overrides.set('get_quick_capture_shortcut_status', () => {
      if (reply === 'throw') throw 'no bridge';
      return reply;
    });
    await showQuickCaptureStatus();
    if (kind === 'status') expect(statusText()).toBe(text);
    else {
      expect(alertTexts()).toContain(text);
      expect(diagnosticsSnapshot().map((d) => d.code)).toContain('quick_capture_failed');
    }
  });
});
