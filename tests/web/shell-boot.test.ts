import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { bootPage, buildShell } from '../../web/src/shell/boot';
import { changeWritingFolder, shellBuilderSlot, storedRecentFiles } from '../../web/src/workspace/folder';
import { pageActionSlots } from '../../web/src/services/page-actions';
import { provide, provideAll } from '../../web/src/foundation/registry';
import { dailyProgressSlot } from '../../web/src/footer/footer';
import { parseOpenLink } from '../../web/src/shell/open-urls';
import { handleEscape } from '../../web/src/shell/keys';
import { isOnboardingOpen } from '../../web/src/shell/onboarding';
import { appState, setWorkspace } from '../../web/src/state/app-state';
import { waitForRestore } from '../../web/src/shell/restore-record';
import { clearAlertsForTests } from '../../web/src/foundation/status';
import { wireFolderDictionary } from './grammar-services-fixture';

wireFolderDictionary();

let folderAnswer: string | null | Error = null;
let interruptedNotice: string | null | Error = null;
const calls: string[] = [];
const closeAllPanes = vi.fn(async () => {});
const restoreSession = vi.fn(async () => {});

installBackend({
  async invoke(command) {
    calls.push(command);
    if (command === 'plugin:dialog|open') {
      if (folderAnswer instanceof Error) throw folderAnswer.message;
      return folderAnswer;
    }
    if (command === 'take_open_urls') return [];
    if (command === 'finish_interrupted_replace') {
      if (interruptedNotice instanceof Error) throw interruptedNotice.message;
      return interruptedNotice;
    }
    if (command === 'read_workspace_data') return { present: false, content: null, revision: null, problem: null };
    return null;
  },
});
provideAll(pageActionSlots, { closeAllPanes, restoreSession, isPendingConflictError: (e) => e === 'pending' });
provide(dailyProgressSlot, () => ({ goal: 0, today: 0 }));
provide(shellBuilderSlot, buildShell);
// The areas the shell starts at boot, which these tests do not look into.
const idle = () => undefined;
provideAll(pageActionSlots, {
  renderSprint: idle,
  initLocalHighlighting: idle,
  initVersionHistory: idle,
  initFileDialog: idle,
  initPalette: idle,
  isPaletteOpen: () => false,
  setChangeFolderAction: idle,
  cancelSessionRestore: idle,
  refreshDocumentList: async () => {},
  fillReadVoices: idle,
});

const flush = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  document.body.innerHTML = '<div id="app"></div>';
  localStorage.clear();
  clearAlertsForTests();
  calls.length = 0;
  closeAllPanes.mockReset();
  closeAllPanes.mockImplementation(async () => {});
  setWorkspace('');
});
afterEach(() => vi.useRealTimers());

describe('boot', () => {
  it('with no stored folder shows only the empty state', () => {
    bootPage();
    const app = document.getElementById('app')!;
    expect(app.querySelector('#pick-btn')!.textContent).toBe('Select Folder');
    expect(app.querySelector('#editor-container')).toBeNull();
    expect(app.querySelector('.empty-state-text')!.textContent).toContain('Pick one to begin');
    expect(calls).not.toContain('finish_interrupted_replace');
  });

  it('tells the writer, when the folder opens, about a replace that was stopped half-way', async () => {
    interruptedNotice = 'Replace in Workspace stopped before it finished: 3 of 12 documents hold the replaced text.';
    setWorkspace('/home/writer/novel');
    buildShell();
    await waitForRestore(appState.workspaceGeneration);
    await flush();
    interruptedNotice = null;
    expect(calls).toContain('finish_interrupted_replace');
    expect(document.getElementById('footer-alert-message')!.textContent).toBe(
      'Replace in Workspace stopped before it finished: 3 of 12 documents hold the replaced text.',
    );
  });

  it('tells the writer when the folder could not be checked for a replace stopped half-way', async () => {
    interruptedNotice = new Error('The version history is locked');
    setWorkspace('/home/writer/novel');
    buildShell();
    await waitForRestore(appState.workspaceGeneration);
    await flush();
    interruptedNotice = null;
    expect(document.getElementById('footer-alert-message')!.textContent).toBe(
      'Could not check this folder for a Replace in Workspace left unfinished: '
        + 'The version history is locked. Open the folder again to retry.',
    );
  });

  it('choosing a folder builds the shell, stores it and starts a new generation', async () => {
    bootPage();
    folderAnswer = '/home/writer/novel';
    const generation = appState.workspaceGeneration;
    expect(await changeWritingFolder()).toBe(true);
    expect(localStorage.getItem('workspace')).toBe('/home/writer/novel');
    expect(appState.workspaceGeneration).toBe(generation + 1);
    expect(document.getElementById('editor-container')).not.toBeNull();
    expect(document.getElementById('action-pill')).not.toBeNull();
    expect(await waitForRestore(appState.workspaceGeneration)).toBe(true);
    await flush();
    expect(isOnboardingOpen()).toBe(true);
    handleEscape();
    expect(localStorage.getItem('mossquill_onboarding_seen_v1')).toBe('true');
    expect(isOnboardingOpen()).toBe(false);
  });

  it('does not show the card again once dismissed', async () => {
    localStorage.setItem('mossquill_onboarding_seen_v1', 'true');
    setWorkspace('/home/writer/novel');
    buildShell();
    await waitForRestore(appState.workspaceGeneration);
    await flush();
    expect(isOnboardingOpen()).toBe(false);
  });

  it.each([
    ['cancelled picker', null],
    ['the folder already open', '/same'],
  ])('returns false and touches nothing for %s', async (_label, answer) => {
    setWorkspace('/same');
    buildShell();
    folderAnswer = answer;
    const generation = appState.workspaceGeneration;
    expect(await changeWritingFolder()).toBe(false);
    expect(closeAllPanes).not.toHaveBeenCalled();
    expect(appState.workspaceGeneration).toBe(generation);
  });

  it('keeps the old folder when saving fails, with the alert', async () => {
    setWorkspace('/old');
    buildShell();
    folderAnswer = '/new';
    closeAllPanes.mockRejectedValueOnce(new Error('Disk full'));
    expect(await changeWritingFolder()).toBe(false);
    expect(appState.workspaceDir).toBe('/old');
    expect(document.getElementById('footer-alert-message')!.textContent).toBe(
      'Could not change workspace because saving failed: Disk full',
    );
  });

  it('stops silently on a pending save-conflict decision', async () => {
    setWorkspace('/old');
    buildShell();
    folderAnswer = '/new';
    closeAllPanes.mockRejectedValueOnce('pending');
    expect(await changeWritingFolder()).toBeUndefined();
    expect(appState.workspaceDir).toBe('/old');
  });

  it('reports a failing picker', async () => {
    setWorkspace('/old');
    buildShell();
    folderAnswer = new Error('No display');
    expect(await changeWritingFolder()).toBe(false);
    expect(document.getElementById('footer-alert-message')!.textContent).toBe('Could not choose a writing folder: No display');
  });

  it('places the folder path as text in Preferences', async () => {
    setWorkspace('/tmp/<b>x</b>');
    buildShell();
    const { openPreferences } = await import('../../web/src/prefs/preferences');
    await openPreferences();
    const out = document.getElementById('pref-workspace-path')!;
    expect(out.textContent).toBe('/tmp/<b>x</b>');
    expect(out.querySelector('b')).toBeNull();
  });
});

describe('stored recent documents', () => {
  it.each([
    ['absent', null, []],
    ['not JSON', '{oops', []],
    ['not a list of names', '[1, 2]', []],
    ['a list', '["a.md", "b/c.md"]', ['a.md', 'b/c.md']],
  ])('%s', (_label, value, expected) => {
    if (value !== null) localStorage.setItem('recent_/f', value);
    expect(storedRecentFiles('/f')).toEqual(expected);
  });
});

describe('open-document links', () => {
  it.each([
    ['mossquill://open?path=/home/a.md', '/home/a.md'],
    ['mossquill-uitest://open/?path=%2Fhome%2Fa.md', '/home/a.md'],
    ['mossquill://open?path=/a.md&x=1', null],
    ['mossquill://open:8080?path=/a.md', null],
    ['mossquill://open?path=/a.md#top', null],
    ['mossquill://open?path=a.md', null],
    ['mossquill://user:pw@open?path=/a.md', null],
    ['mossquill://close?path=/a.md', null],
    ['https://open?path=/a.md', null],
    ['not a url', null],
  ])('%s', (link, expected) => {
    expect(parseOpenLink(link)).toBe(expected);
  });
});
