import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { shellMarkup } from '../../web/src/shell/markup';
import { pageActionSlots } from '../../web/src/services/page-actions';
import { provideAll } from '../../web/src/foundation/registry';
import {
  closePreferences,
  exportSettings,
  isPreferencesOpen,
  openPreferences,
  savePreferences,
  selectPreferencesTab,
  wirePreferences,
} from '../../web/src/prefs/preferences';
import { applyAppearance } from '../../web/src/prefs/appearance';
import { buildSettingsExport } from '../../web/src/prefs/settings-export';
import { acquireMutationGate, releaseMutationGate } from '../../web/src/foundation/gate';
import { setWorkspace } from '../../web/src/state/app-state';
import { wireFolderDictionary } from './grammar-services-fixture';

wireFolderDictionary();

let exported: string | null = null;
let keyringLocked = false;
installBackend({
  async invoke(command, args) {
    if (keyringLocked && command === 'has_ai_credentials') throw new Error('no secret service');
    if (command === 'export_settings') {
      exported = (args as { content: string }).content;
      return { cancelled: false, path: '/home/me/mossquill-settings.json' };
    }
    if (command === 'get_ai_destination') return null;
    if (command === 'has_ai_credentials') return false;
    return null;
  },
});
const rebuildEditors = vi.fn();
provideAll(pageActionSlots, { rebuildEditors, fillReadVoices: (select, stored) => { select.value = stored; } });

const select = (id: string) => document.getElementById(id) as HTMLSelectElement;
const flush = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
  document.body.className = '';
  wirePreferences();
  localStorage.clear();
  rebuildEditors.mockClear();
  exported = null;
  keyringLocked = false;
  setWorkspace('');
});

describe('Preferences dialog', () => {
  it('shows stored values and defaults, and Save switches the theme at once', async () => {
    localStorage.setItem('pref-size', '20px');
    await openPreferences();
    expect(select('pref-size').value).toBe('20px');
    expect(select('pref-theme').value).toBe('dark');
    select('pref-theme').value = 'sepia';
    await savePreferences();
    expect(localStorage.getItem('pref-theme')).toBe('sepia');
    expect(document.body.classList.contains('theme-sepia')).toBe(true);
    expect(isPreferencesOpen()).toBe(false);
    expect(rebuildEditors).not.toHaveBeenCalled();
  });

  it('rebuilds the editors only when the vim setting changed', async () => {
    await openPreferences();
    select('pref-vim').value = 'true';
    await savePreferences();
    expect(rebuildEditors).toHaveBeenCalledTimes(1);
  });

  it('Cancel leaves storage as it was', async () => {
    await openPreferences();
    select('pref-theme').value = 'light';
    closePreferences();
    expect(localStorage.getItem('pref-theme')).toBeNull();
  });

  it('says AI settings are unavailable on the AI tab only', async () => {
    keyringLocked = true;
    await openPreferences();
    const line = document.getElementById('settings-message')!;
    expect(line.textContent).toMatch(/^AI settings are unavailable\./);
    expect(line.hidden).toBe(true);
    selectPreferencesTab('ai');
    expect(line.hidden).toBe(false);
    selectPreferencesTab('editor');
    expect(line.hidden).toBe(true);
  });

  it('switches tabs with their ARIA state', () => {
    selectPreferencesTab('files');
    expect(document.getElementById('settings-tab-files')!.getAttribute('aria-selected')).toBe('true');
    expect(document.getElementById('settings-tab-theme')!.getAttribute('tabindex')).toBe('-1');
    expect(document.getElementById('settings-pane-files')!.hidden).toBe(false);
    expect(document.getElementById('settings-pane-theme')!.hidden).toBe(true);
  });
});

describe('appearance', () => {
  it('falls back to Lora for an unknown font and sets the body classes', () => {
    localStorage.setItem('pref-font', 'Comic');
    localStorage.setItem('pref-theme', 'light');
    localStorage.setItem('pref-footer', 'fade');
    applyAppearance();
    expect(document.documentElement.style.getPropertyValue('--font-family')).toBe("'Lora', serif");
    expect([...document.body.classList].sort()).toEqual(['pref-adverb-line', 'pref-footer-fade', 'theme-light']);
    localStorage.setItem('pref-theme', 'dark');
    applyAppearance();
    expect(document.body.classList.contains('theme-light')).toBe(false);
  });
});

describe('settings backup', () => {
  it.each([
    ['font outside the options', { 'pref-font': 'Comic' }, ['pref-font'], (p: Record<string, unknown>) => p['pref-font'] === "'Lora', serif"],
    ['typewriter 7', { mossquill_typewriter: '7' }, ['mossquill_typewriter'], (p: Record<string, unknown>) => p.mossquill_typewriter === 0],
    ['nothing stored', {}, [], (p: Record<string, unknown>) => p.mossquill_typewriter === 0 && p.mossquill_clean_mode === true],
    ['flag not a boolean', { mossquill_focus: 'yes' }, ['mossquill_focus'], (p: Record<string, unknown>) => p.mossquill_focus === false],
    ['daily goal 0', { mossquill_daily_progress: '{"goal":0}' }, ['dailyGoal'], () => true],
  ])('%s', (_label, stored, corrected, check) => {
    for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
    const built = buildSettingsExport({ note: 'omitted-no-folder' }, new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 6)));
    const record = JSON.parse(built.json);
    expect(record.notes.correctedPreferences).toEqual(corrected);
    expect(check(record.preferences)).toBe(true);
    expect(Object.keys(record)).toEqual(['app', 'kind', 'version', 'exportedAt', 'preferences', 'dailyGoal', 'notes']);
    expect(record.exportedAt).toBe('2026-01-02T03:04:05.006Z');
  });

  it('lists the 13 storage keys in table order, then the mode flags', () => {
    const record = JSON.parse(buildSettingsExport({ note: 'included', words: ['alpha'] }).json);
    expect(Object.keys(record.preferences)).toEqual([
      'pref-font', 'pref-size', 'pref-lineheight', 'pref-theme', 'pref-footer', 'pref-vim',
      'mossquill_transformation_type', 'pref-adverb', 'pref-smart-punctuation', 'pref-read-rate',
      'pref-grammar', 'pref-dialect', 'pref-auto-update',
      'mossquill_focus', 'mossquill_review', 'mossquill_clean_mode', 'mossquill_typewriter',
    ]);
    expect(record.dictionary).toEqual({ words: ['alpha'] });
  });

  it('exports without a folder and names unsaved changes; never the voice or AI settings', async () => {
    localStorage.setItem('pref-read-voice', 'voice-1');
    await openPreferences();
    select('pref-theme').value = 'light';
    await exportSettings();
    const message = document.getElementById('settings-export-message')!.textContent;
    expect(message).toBe(
      'Settings exported to /home/me/mossquill-settings.json. No writing folder is open, so no personal dictionary was included. Unsaved changes in this window are not included.',
    );
    expect(exported).not.toContain('voice');
    expect(exported).not.toMatch(/"ai|apiKey|baseUrl|provider|model/i);
    expect(JSON.parse(exported!).preferences['pref-theme']).toBe('dark');
  });

  it('fails with the gate message while an update installs', async () => {
    await openPreferences();
    acquireMutationGate();
    await exportSettings();
    releaseMutationGate();
    expect(document.getElementById('settings-export-message')!.textContent).toBe(
      'Settings could not be exported: mossquill is installing an update; changes are paused',
    );
    expect(exported).toBeNull();
    await flush();
  });
});
