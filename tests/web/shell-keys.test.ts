import { beforeEach, describe, expect, it, vi } from 'vitest';
import { shellMarkup } from '../../web/src/shell/markup';
import { handleGlobalKey, menuItemAllowed } from '../../web/src/shell/keys';
import { menuGuardSlot, runMenuAction } from '../../web/src/shell/menu-actions';
import { pageActionSlots } from '../../web/src/services/page-actions';
import { provide, provideAll } from '../../web/src/foundation/registry';
import { openPreferences, isPreferencesOpen, wirePreferences } from '../../web/src/prefs/preferences';
import { showOnboarding, isOnboardingOpen } from '../../web/src/shell/onboarding';
import { setWorkspace, setPanes, setActivePaneId, type Pane } from '../../web/src/state/app-state';

const openPalette = vi.fn();
const closePalette = vi.fn();
const openNewDocumentDialog = vi.fn();
const closePane = vi.fn();
const flushPane = vi.fn();
const setActivePane = vi.fn();
const focusPane = vi.fn();
const swapPanes = vi.fn();
let paletteOpen = false;

provideAll(pageActionSlots, {
  openPalette,
  closePalette,
  isPaletteOpen: () => paletteOpen,
  openNewDocumentDialog,
  closePane,
  flushPane,
  setActivePane,
  focusPane,
  swapPanes,
});
provide(menuGuardSlot, menuItemAllowed);

function press(key: string, mods: Partial<KeyboardEventInit> = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, cancelable: true, ...mods });
  handleGlobalKey(event);
  return event;
}

function pane(id: string): Pane {
  return { id, file: 'a.md', view: null, preview: false, disposed: false, closing: false, dirty: false } as unknown as Pane;
}

beforeEach(() => {
  document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
  wirePreferences();
  vi.clearAllMocks();
  paletteOpen = false;
  localStorage.clear();
  setPanes([]);
  setActivePaneId(null);
});

describe('global keys', () => {
  it('Ctrl+K and Meta+O toggle the palette', () => {
    expect(press('k', { ctrlKey: true }).defaultPrevented).toBe(true);
    expect(openPalette).toHaveBeenCalledTimes(1);
    press('o', { metaKey: true });
    expect(openPalette).toHaveBeenCalledTimes(2);
    paletteOpen = true;
    press('O', { ctrlKey: true, shiftKey: true });
    expect(closePalette).toHaveBeenCalledTimes(1);
  });

  it('with Preferences open, Ctrl+K does nothing, by key or by menu accelerator', async () => {
    await openPreferences();
    expect(isPreferencesOpen()).toBe(true);
    expect(press('k', { ctrlKey: true }).defaultPrevented).toBe(false);
    runMenuAction('palette');
    runMenuAction('open_file');
    expect(openPalette).not.toHaveBeenCalled();
    expect(isPreferencesOpen()).toBe(true);
  });

  it('Esc closes Preferences without saving', async () => {
    await openPreferences();
    (document.getElementById('pref-theme') as HTMLSelectElement).value = 'sepia';
    press('Escape');
    expect(isPreferencesOpen()).toBe(false);
    expect(localStorage.getItem('pref-theme')).toBeNull();
  });

  it('Esc with the first-run card and Preferences open closes the card first', async () => {
    await openPreferences();
    showOnboarding();
    press('Escape');
    expect(isOnboardingOpen()).toBe(false);
    expect(localStorage.getItem('mossquill_onboarding_seen_v1')).toBe('true');
    expect(isPreferencesOpen()).toBe(true);
  });

  it('does nothing while a save conflict or Quick Capture is shown, Esc included', async () => {
    await openPreferences();
    const conflict = document.createElement('div');
    conflict.className = 'save-conflict-overlay';
    document.getElementById('app')!.appendChild(conflict);
    press('Escape');
    press('k', { ctrlKey: true });
    runMenuAction('check_updates');
    expect(isPreferencesOpen()).toBe(true);
    expect(openPalette).not.toHaveBeenCalled();
  });

  it('leaves every key but Mod+K/O and Esc to an open palette', () => {
    paletteOpen = true;
    expect(press('s', { ctrlKey: true }).defaultPrevented).toBe(false);
    expect(flushPane).not.toHaveBeenCalled();
    press('Escape');
    expect(closePalette).toHaveBeenCalledTimes(1);
  });

  it('Mod+N needs an open folder; Mod+Shift+N does not', () => {
    press('n', { ctrlKey: true });
    expect(openNewDocumentDialog).not.toHaveBeenCalled();
    press('N', { ctrlKey: true, shiftKey: true });
    expect(openNewDocumentDialog).toHaveBeenCalledWith('new');
    setWorkspace('/tmp/novel');
    press('n', { ctrlKey: true });
    expect(openNewDocumentDialog).toHaveBeenLastCalledWith('active');
    setWorkspace('');
  });

  it('Mod+W never closes the last pane', () => {
    setPanes([pane('p1')]);
    setActivePaneId('p1');
    press('w', { ctrlKey: true });
    expect(closePane).not.toHaveBeenCalled();
    setPanes([pane('p1'), pane('p2')]);
    press('w', { ctrlKey: true });
    expect(closePane).toHaveBeenCalledWith('p1');
  });

  it('Mod+S without a document says so', () => {
    press('s', { ctrlKey: true });
    expect(document.getElementById('footer-status')!.textContent).toBe('Open a file to save.');
  });

  it('ignores keys another handler already took', () => {
    const event = new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, cancelable: true });
    event.preventDefault();
    handleGlobalKey(event);
    expect(openPalette).not.toHaveBeenCalled();
  });

  it('ignores unknown menu ids', () => {
    expect(() => runMenuAction('format_disk')).not.toThrow();
    expect(() => runMenuAction(42)).not.toThrow();
  });

  it.each([
    ['Mod+Alt+ArrowDown from pane 1 of 3', 3, 1, 'ArrowDown', { altKey: true }, 'p2'],
    ['Mod+Alt+ArrowUp from pane 0 of 3', 3, 0, 'ArrowUp', { altKey: true }, null],
    ['Mod+2', 2, 0, '2', {}, 'p1'],
    ['Mod+3 with two panes', 2, 0, '3', {}, null],
    ['Mod+Shift+{ wraps to the last pane', 3, 0, '{', { shiftKey: true }, 'p2'],
    ['Mod+Shift+} moves on', 3, 0, '}', { shiftKey: true }, 'p1'],
  ])('%s', (_label, count, from, key, mods, expected) => {
    setPanes(Array.from({ length: count as number }, (_v, i) => pane(`p${i}`)));
    setActivePaneId(`p${from}`);
    press(key as string, { ctrlKey: true, ...(mods as object) });
    if (expected === null) expect(setActivePane).not.toHaveBeenCalled();
    else expect(setActivePane).toHaveBeenCalledWith(expected);
  });

  it('Mod+Alt+Shift+arrow swaps with the neighbour', () => {
    setPanes([pane('p0'), pane('p1')]);
    setActivePaneId('p0');
    press('ArrowRight', { ctrlKey: true, altKey: true, shiftKey: true });
    expect(swapPanes).toHaveBeenCalledWith('p0', 'p1');
    expect(setActivePane).not.toHaveBeenCalled();
  });
});
