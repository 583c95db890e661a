import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditorView } from '@codemirror/view';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { flushPane, isSaveConflictPending, saveActivePane, savePane } from '../../web/src/panes/saving';
import { setActivePaneId, type Pane } from '../../web/src/state/app-state';
import { saveNow } from '../../web/src/shell/keys';
import { alertTexts, callsOf, disk, freshShell, settle, statusText, writeOnDisk } from './panes-fixture';
import { comparedText, isComparing } from '../../web/src/editor/compare-bar';

function type(view: EditorView, text: string): void {
  const at = view.state.doc.length;
  view.dispatch({ changes: { from: at, insert: text }, userEvent: 'input.type' });
}

async function openPane(name: string, content: string): Promise<Pane> {
  if (!disk.has(name)) writeOnDisk(name, content);
  const pane = createPane()!;
  expect(await openDocumentInPane(name, pane)).toBe(true);
  return pane;
}

const dialogs = () => document.querySelectorAll('.save-conflict-overlay');

async function choose(resolution: 'reload' | 'compare' | 'overwrite'): Promise<void> {
  for (let i = 0; i < 50 && dialogs().length === 0; i++) await settle();
  const button = document.querySelector<HTMLButtonElement>(`.save-conflict-overlay button[data-resolution="${resolution}"]`);
  expect(button).not.toBeNull();
  button!.click();
}

beforeEach(() => freshShell());
afterEach(() => vi.useRealTimers());

describe('save conflicts', () => {
  it('shows the dialog with the file name as text; Reload shows the disk version', async () => {
    const pane = await openPane('a.md', 'Mine');
    writeOnDisk('a.md', 'Mine\nx\n');
    type(pane.view!, ' edited');
    const save = savePane(pane);
    for (let i = 0; i < 50 && dialogs().length === 0; i++) await settle();
    expect(document.getElementById('save-conflict-title')!.textContent).toBe('This file changed on disk');
    expect(document.getElementById('save-conflict-description')!.textContent).toBe(
      'a.md was modified outside mossquill. Choose which version to keep, or compare both before deciding.',
    );
    expect(document.activeElement?.textContent).toBe('Compare changes');
    await choose('reload');
    await save;
    expect(dialogs()).toHaveLength(0);
    expect(pane.view!.state.doc.toString()).toBe('Mine\nx\n');
    expect(pane.content).toBe('Mine\nx\n');
    expect(pane.revision).toBe(disk.get('a.md')!.revision);
    expect(pane.dirty).toBe(false);
  });

  it('Overwrite writes the editor text over the disk version', async () => {
    const pane = await openPane('a.md', 'Mine');
    writeOnDisk('a.md', 'Theirs');
    type(pane.view!, '!');
    const save = savePane(pane);
    await choose('overwrite');
    await save;
    expect(disk.get('a.md')!.content).toBe('Mine!');
    const forced = callsOf('save_file_with_revision').filter((c) => (c.args as { force: boolean }).force);
    expect(forced).toHaveLength(1);
    expect(pane.revision).toBe(disk.get('a.md')!.revision);
    expect(pane.dirty).toBe(false);
  });

  it('Compare keeps comparing until the next save asks again; Reload then ends it', async () => {
    const pane = await openPane('a.md', 'Mine');
    writeOnDisk('a.md', 'Theirs');
    type(pane.view!, '!');
    const save = savePane(pane);
    await choose('compare');
    const failure = await save.catch((e) => e);
    expect(isSaveConflictPending(failure)).toBe(true);
    expect(isComparing(pane)).toBe(true);
    expect(comparedText(pane)).toBe('Theirs');
    expect(pane.dirty).toBe(true);
    expect(alertTexts()).toContain('Comparing your edits with the disk version. Save again to choose Reload or Overwrite.');
    const again = flushPane(pane);
    await choose('reload');
    await again;
    expect(isComparing(pane)).toBe(false);
    expect(pane.content).toBe('Theirs');
    expect(alertTexts()).toEqual([]);
  });

  it('Overwrite after Compare closes the comparison bar and keeps the caret', async () => {
    const pane = await openPane('a.md', 'Mine');
    writeOnDisk('a.md', 'Theirs');
    type(pane.view!, '!');
    const save = savePane(pane);
    await choose('compare');
    await save.catch(() => undefined);
    expect(pane.el.querySelector('.cm-compare-bar')).not.toBeNull();
    pane.view!.dispatch({ selection: { anchor: 2 } });
    pane.view!.focus();
    const again = flushPane(pane);
    await choose('overwrite');
    await again;
    expect(disk.get('a.md')!.content).toBe('Mine!');
    expect(isComparing(pane)).toBe(false);
    expect(pane.el.querySelector('.cm-compare-bar')).toBeNull();
    expect(pane.el.textContent).not.toContain('Comparing with another version of this document.');
    expect(pane.view!.state.doc.toString()).toBe('Mine!');
    expect(pane.view!.state.selection.main.head).toBe(2);
    expect(pane.view!.hasFocus).toBe(true);
    expect(alertTexts()).toEqual([]);
  });

  it('two conflicting panes show their dialogs one after the other', async () => {
    const a = await openPane('a.md', 'A');
    const b = await openPane('b.md', 'B');
    writeOnDisk('a.md', 'A2');
    writeOnDisk('b.md', 'B2');
    type(a.view!, '1');
    type(b.view!, '2');
    const saves = [savePane(a), savePane(b)];
    await choose('reload');
    await settle(30);
    expect(dialogs()).toHaveLength(1);
    expect(document.getElementById('save-conflict-description')!.textContent).toContain('b.md');
    await choose('reload');
    await Promise.all(saves);
    expect(dialogs()).toHaveLength(0);
  });

  it('Ctrl+S ends with what the writer chose: Reload is no "Saved", Overwrite is', async () => {
    const saves: Array<[string, (pane: Pane) => Promise<void>]> = [
      ['the key', () => saveNow()],
      ['the pane', (pane) => saveActivePane(pane)],
    ];
    const outcomes: Array<['reload' | 'overwrite', string, string]> = [
      ['reload', 'Reloaded the disk version.', 'Theirs'],
      ['overwrite', 'Saved', 'Mine!'],
    ];
    const expected: Array<[string, string, string, string]> = [];
    const seen: Array<[string, string, string, string]> = [];
    for (const [entry, save] of saves) {
      for (const [resolution, status, content] of outcomes) {
        expected.push([entry, resolution, status, content]);
        freshShell();
        const pane = await openPane('a.md', 'Mine');
        setActivePaneId(pane.id);
        writeOnDisk('a.md', 'Theirs');
        type(pane.view!, '!');
        const saving = save(pane);
        await choose(resolution);
        await saving;
        seen.push([entry, resolution, statusText(), disk.get('a.md')!.content]);
      }
    }
    expect(seen).toEqual(expected);
  });

  it('a save queued behind a conflict that ends in Reload sends nothing', async () => {
    const pane = await openPane('a.md', 'Mine');
    writeOnDisk('a.md', 'Theirs');
    type(pane.view!, '1');
    const first = savePane(pane);
    type(pane.view!, '2');
    const queued = savePane(pane);
    await choose('reload');
    await first;
    expect(await queued).toBeNull();
    expect(callsOf('save_file_with_revision')).toHaveLength(1);
    expect(disk.get('a.md')!.content).toBe('Theirs');
  });
});
