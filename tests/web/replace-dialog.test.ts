import { beforeEach, describe, expect, it } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { appState, setDocumentList, setWorkspace, type Pane } from '../../web/src/state/app-state';
import {
  closeReplaceDialog, countText, isReplaceDialogOpen, openReplaceDialog, undoRecordFrom, validateReplaceInputs,
} from '../../web/src/replace/replace-dialog';
import { openReplaceInWorkspace, replaceServiceSlots } from '../../web/src/services/replace';
import { provideAll } from '../../web/src/foundation/registry';
import { acquireMutationGate, releaseMutationGate } from '../../web/src/foundation/gate';
import type { ReplaceOutcome, ReplacePlan } from '../../web/src/native/commands';
import { alertTexts, callsOf, disk, FOLDER, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

const $ = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;

provideAll(replaceServiceSlots, { openReplaceInWorkspace: openReplaceDialog, isReplaceDialogOpen });

async function open(name: string, content: string, pane: Pane = createPane()!): Promise<Pane> {
  if (!disk.has(name)) writeOnDisk(name, content);
  setDocumentList([...disk.keys()].sort());
  expect(await openDocumentInPane(name, pane)).toBe(true);
  return pane;
}

const PLAN: ReplacePlan = {
  files: [
    {
      file: 'a<i>.md',
      revision: 'ra',
      matches: [
        { line: 1, from: 0, to: 4, snippet: 'Anna <b>met</b> Anna', snippetFrom: 0, snippetTo: 4 },
        { line: 1, from: 16, to: 20, snippet: 'Anna <b>met</b> Anna', snippetFrom: 16, snippetTo: 20 },
      ],
    },
    { file: 'b.md', revision: 'rb', matches: [{ line: 2, from: 9, to: 13, snippet: '...x Anna', snippetFrom: 5, snippetTo: 9 }] },
  ],
  truncated: false,
};

function outcome(parts: Partial<ReplaceOutcome>): ReplaceOutcome {
  return { status: 'applied', files: [], checkpointId: null, historyWarning: null, reason: null, ...parts };
}

async function previewWith(find: string, plan: ReplacePlan = PLAN): Promise<void> {
  overrides.set('plan_replace', () => plan);
  $<HTMLInputElement>('replace-find').value = find;
  $<HTMLFormElement>('replace-form').requestSubmit();
  await settle(30);
}

function matchBoxes(): HTMLInputElement[] {
  return [...document.querySelectorAll<HTMLInputElement>('#replace-results li input[type="checkbox"]')];
}

beforeEach(() => {
  closeReplaceDialog();
  freshShell();
});

describe('Replace in Workspace', () => {
  it('needs a folder and opens once', () => {
    setWorkspace('');
    openReplaceInWorkspace();
    expect(document.querySelector('.replace-overlay')).toBeNull();
    expect(statusText()).toBe('Open a writing folder to replace text in it.');
    setWorkspace(FOLDER);
    openReplaceInWorkspace();
    openReplaceInWorkspace();
    expect(document.querySelectorAll('.replace-overlay').length).toBe(1);
    expect(document.activeElement).toBe($('replace-find'));
    expect($<HTMLButtonElement>('replace-apply').disabled).toBe(true);
    expect($('replace-undo').hidden).toBe(true);
  });

  it('checks the inputs before any call', () => {
    expect(validateReplaceInputs('', 'x')).toBe('Type the text to find.');
    expect(validateReplaceInputs('😀'.repeat(256), '')).toBeNull();
    expect(validateReplaceInputs('a'.repeat(257), '')).toBe('The text to find is limited to 256 characters.');
    expect(validateReplaceInputs('a', 'é'.repeat(2048))).toBeNull();
    expect(validateReplaceInputs('a', 'é'.repeat(2048) + 'x')).toBe('The replacement text is limited to 4 KiB.');
    expect(countText(1234, 'match', 'matches')).toBe((1234).toLocaleString() + ' matches');
    expect(countText(1, 'file', 'files')).toBe('1 file');
  });

  it('previews as text, selects per match and per file, and counts the selection', async () => {
    openReplaceInWorkspace();
    await previewWith('Anna');
    expect(callsOf('plan_replace')[0].args).toEqual({ dir: FOLDER, find: 'Anna', options: { matchCase: false, wholeWord: false } });
    expect($('replace-message').textContent).toBe('3 matches in 2 files.');
    const sections = [...document.querySelectorAll('.replace-file')];
    expect(sections[0].querySelector('.replace-file-name')!.textContent).toBe('a<i>.md');
    expect(sections[0].querySelector('i')).toBeNull();
    expect(sections[0].querySelector('.replace-count')!.textContent).toBe('2 matches');
    expect(sections[0].querySelector('ul')!.getAttribute('aria-label')).toBe('Matches in a<i>.md');
    const second = sections[0].querySelectorAll('.replace-snippet')[1];
    expect(second.querySelector('mark')!.textContent).toBe('Anna');
    expect(second.textContent).toBe('Anna <b>met</b> Anna');
    expect(second.querySelector('b')).toBeNull();
    expect(sections[1].querySelector('.replace-line')!.textContent).toBe('Line 2');
    expect($('replace-apply').textContent).toBe('Replace 3 matches');

    const fileBox = sections[0].querySelector<HTMLInputElement>('.replace-file-header input')!;
    matchBoxes()[0].click();
    expect(fileBox.indeterminate).toBe(true);
    expect($('replace-apply').textContent).toBe('Replace 2 matches');
    fileBox.click();
    expect(matchBoxes().slice(0, 2).every((b) => b.checked)).toBe(true);
    fileBox.click();
    matchBoxes()[2].click();
    expect($<HTMLButtonElement>('replace-apply').disabled).toBe(true);
    expect($('replace-apply').textContent).toBe('Replace');
  });

  it('a changed search discards the plan; a changed replacement keeps it', async () => {
    openReplaceInWorkspace();
    await previewWith('Anna');
    $<HTMLInputElement>('replace-with').value = 'Hannah';
    $('replace-with').dispatchEvent(new Event('input', { bubbles: true }));
    expect(matchBoxes().length).toBe(3);
    $<HTMLInputElement>('replace-find').value = 'Ann';
    $('replace-find').dispatchEvent(new Event('input', { bubbles: true }));
    expect(matchBoxes().length).toBe(0);
    expect($('replace-message').textContent).toBe('Preview again to see matches for the changed search.');
    expect($<HTMLButtonElement>('replace-apply').disabled).toBe(true);
  });

  it('applies the kept matches behind the gate, reloads open documents, offers undo and restores', async () => {
    const pane = await open('b.md', 'old text');
    openReplaceInWorkspace();
    await previewWith('Anna');
    matchBoxes()[1].click();
    $<HTMLInputElement>('replace-with').value = 'Hannah';
    let written = '';
    overrides.set('apply_replace', () => {
      written = writeOnDisk('b.md', 'new text');
      return outcome({
        checkpointId: 'c'.repeat(40),
        files: [
          { file: 'a<i>.md', outcome: 'replaced', replacements: 1, newRevision: 'na', error: null },
          { file: 'b.md', outcome: 'replaced', replacements: 1, newRevision: disk.get('b.md')!.revision, error: null },
        ],
      });
    });
    $('replace-apply').click();
    await settle(40);
    expect(callsOf('apply_replace')[0].args).toEqual({
      dir: FOLDER, find: 'Anna', replace: 'Hannah', options: { matchCase: false, wholeWord: false },
      selections: [{ file: 'a<i>.md', revision: 'ra', matchIndexes: [0] }, { file: 'b.md', revision: 'rb', matchIndexes: [0] }],
    });
    expect($('replace-message').textContent).toBe(
      'Replaced 2 matches in 2 files. The earlier text is saved as a named checkpoint in History.',
    );
    expect(pane.content).toBe('new text');
    expect(pane.view!.state.doc.toString()).toBe('new text');
    expect($('replace-undo').hidden).toBe(false);
    expect(document.activeElement).toBe($('replace-undo'));
    expect(matchBoxes().length).toBe(0);

    overrides.set('undo_replace', () => {
      writeOnDisk('b.md', 'old text');
      return outcome({ status: 'restored', checkpointId: 'c'.repeat(40), files: [
        { file: 'a<i>.md', outcome: 'restored', replacements: 0, newRevision: 'x', error: null },
        { file: 'b.md', outcome: 'restored', replacements: 0, newRevision: 'y', error: null },
      ] });
    });
    $('replace-undo').click();
    await settle(40);
    expect(callsOf('undo_replace')[0].args).toEqual({
      dir: FOLDER, checkpointId: 'c'.repeat(40), files: [{ file: 'a<i>.md', revision: 'na' }, { file: 'b.md', revision: written }],
    });
    expect($('replace-message').textContent).toBe('Restored 2 files to the text before the replace.');
    expect(pane.view!.state.doc.toString()).toBe('old text');
    expect($('replace-undo').hidden).toBe(true);
    expect(document.activeElement).toBe($('replace-close'));
  });

  it('a document that cannot be read again raises one alert and ends the reloading', async () => {
    await open('a<i>.md', 'first');
    const second = await open('b.md', 'old text');
    openReplaceInWorkspace();
    await previewWith('Anna');
    overrides.set('apply_replace', () => {
      writeOnDisk('b.md', 'new text');
      return outcome({
        checkpointId: 'c'.repeat(40),
        files: [
          { file: 'a<i>.md', outcome: 'replaced', replacements: 2, newRevision: 'na', error: null },
          { file: 'b.md', outcome: 'replaced', replacements: 1, newRevision: disk.get('b.md')!.revision, error: null },
        ],
      });
    });
    const loadsBefore = callsOf('load_file_with_revision').length;
    overrides.set('load_file_with_revision', ({ name }) => {
      if (name === 'a<i>.md') throw 'The document could not be read';
      return disk.get(name);
    });
    $('replace-apply').click();
    await settle(40);
    expect(callsOf('load_file_with_revision').length - loadsBefore).toBe(1);
    expect(alertTexts()).toEqual([
      'Could not reload a changed document: The document could not be read. Reopen it before editing.',
    ]);
    expect(second.view!.state.doc.toString()).toBe('old text');
  });

  it('an aborted apply shows its reason, reloads nothing and needs a new preview', async () => {
    openReplaceInWorkspace();
    await previewWith('Anna');
    overrides.set('apply_replace', () =>
      outcome({ status: 'aborted', files: [{ file: 'b.md', outcome: 'changed', replacements: 0, newRevision: null, error: null }],
        reason: 'Changed since the preview: b.md. Nothing was replaced; preview again.' }),
    );
    $('replace-apply').click();
    await settle(40);
    expect($('replace-message').textContent).toBe('Changed since the preview: b.md. Nothing was replaced; preview again.');
    expect(matchBoxes().length).toBe(0);
    expect($('replace-undo').hidden).toBe(true);
    expect(callsOf('load_file_with_revision').length).toBe(0);
  });

  it('the same text everywhere offers no undo; a blocked update is said in the message line', async () => {
    openReplaceInWorkspace();
    await previewWith('Anna');
    overrides.set('apply_replace', () =>
      outcome({ files: [{ file: 'b.md', outcome: 'unchanged', replacements: 0, newRevision: null, error: null }] }),
    );
    $('replace-apply').click();
    await settle(40);
    expect($('replace-message').textContent).toBe('Nothing changed: the replacement is the same as the text found.');
    expect($('replace-undo').hidden).toBe(true);
    expect(undoRecordFrom(FOLDER, outcome({ checkpointId: 'c', files: [{ file: 'a', outcome: 'replaced', replacements: 1, newRevision: null, error: null }] }))).toBeNull();

    await previewWith('Anna');
    acquireMutationGate();
    $('replace-apply').click();
    await settle(40);
    releaseMutationGate();
    expect($('replace-message').textContent).toBe('mossquill is installing an update; changes are paused');
    expect(matchBoxes().length).toBe(3);
  });

  it('keeps the keys inside: Escape closes, Tab wraps, focus goes back', async () => {
    const before = document.createElement('button');
    document.getElementById('app')!.append(before);
    before.focus();
    openReplaceInWorkspace();
    const close = $('replace-close');
    close.focus();
    // Replace (disabled) is skipped: Close is the last control, Tab wraps to Find.
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true }));
    expect(document.activeElement).toBe($('replace-find'));
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', shiftKey: true, bubbles: true, cancelable: true }));
    expect(document.activeElement).toBe(close);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    expect(document.querySelector('.replace-overlay')).toBeNull();
    expect(document.activeElement).toBe(before);
    expect(appState.workspaceDir).toBe(FOLDER);
  });
});
