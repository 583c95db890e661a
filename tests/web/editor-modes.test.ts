import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ViewPlugin } from '@codemirror/view';
import { getCM } from '@replit/codemirror-vim';
import { editorSeamSlots } from '../../web/src/editor/seams';
import { provideAll } from '../../web/src/foundation/registry';
import { setTypewriterPosition, toggleCleanMode, toggleFocusMode, toggleLocalHighlighting } from '../../web/src/editor/modes';
import { appState, setLocalHighlighting } from '../../web/src/state/app-state';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { renderPane } from '../../web/src/editor/render-pane';
import { freshShell, settle, statusText, writeOnDisk } from './panes-fixture';

let active = 0;
const marker = ViewPlugin.define(() => {
  active += 1;
  return { destroy: () => { active -= 1; } };
});
let finishLoad: () => void = () => undefined;

provideAll(editorSeamSlots, {
  localChecks: () => marker,
  loadSpellingDictionary: () => new Promise<void>((resolve) => { finishLoad = resolve; }),
});

beforeEach(() => {
  freshShell();
  setLocalHighlighting(false);
});

describe('mode switches', () => {
  it('toggling local highlighting on and off while the dictionary loads leaves the checks off', async () => {
    writeOnDisk('a.md', 'Text');
    const pane = createPane()!;
    await openDocumentInPane('a.md', pane);
    active = 0;
    toggleLocalHighlighting();
    toggleLocalHighlighting();
    finishLoad();
    await settle();
    expect(appState.localHighlighting).toBe(false);
    expect(active).toBe(0);
    toggleLocalHighlighting();
    finishLoad();
    await settle();
    expect(active).toBe(1);
    expect(localStorage.getItem('mossquill_review')).toBe('true');
    expect(document.getElementById('editor-container')!.classList.contains('review-mode')).toBe(true);
    toggleLocalHighlighting();
    expect(active).toBe(0);
  });

  it('stores each mode flag and reports it', () => {
    toggleFocusMode();
    expect(localStorage.getItem('mossquill_focus')).toBe(String(appState.focusMode));
    expect(statusText()).toBe(`Focus Mode: ${appState.focusMode ? 'On' : 'Off'}`);
    setTypewriterPosition(6);
    expect(appState.typewriterPosition).toBe(2);
    const container = document.getElementById('editor-container')!;
    expect(container.classList.contains('typewriter-mode')).toBe(true);
    expect(container.style.getPropertyValue('--tw-focus')).toBe('50vh');
    expect(statusText()).toBe('Typewriter Mode: Middle');
    const before = appState.cleanMode;
    toggleCleanMode();
    expect(localStorage.getItem('mossquill_clean_mode')).toBe(String(!before));
    expect(statusText()).toBe(`Clean Mode: ${before ? 'OFF' : 'ON'}`);
  });

  it('an empty document shows the placeholder and a pane without a document has no editor', async () => {
    writeOnDisk('empty.md', '');
    const empty = createPane()!;
    expect(empty.view).toBeNull();
    await openDocumentInPane('empty.md', empty);
    expect(empty.el.querySelector('.cm-placeholder')?.textContent).toBe('Moss quill.');
  });

  it('an editor built with Vim keybindings on has them once they have loaded, and loses them when they are turned off', async () => {
    writeOnDisk('a.md', 'Text');
    localStorage.setItem('pref-vim', 'true');
    const pane = createPane()!;
    await openDocumentInPane('a.md', pane);
    await vi.waitFor(() => expect(getCM(pane.view!)).not.toBeNull());
    localStorage.setItem('pref-vim', 'false');
    renderPane(pane, true);
    expect(getCM(pane.view!)).toBeNull();
    localStorage.setItem('pref-vim', 'true');
    renderPane(pane, true);
    expect(getCM(pane.view!)).not.toBeNull();
  });
});
