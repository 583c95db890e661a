/*
 * web/src/prefs: the Preferences dialog, the appearance it sets and the settings backup.
 *
 * The Preferences dialog (#settings-overlay).
 *
 * Exported API
 *   openPreferences()                  Mod+,, the menu, the palette, "mossquill:find-local-ai"
 *   closePreferences()                 Cancel and Esc; nothing is saved
 *   savePreferences()                  Save
 *   selectPreferencesTab(name)         "theme" | "editor" | "files" | "ai"
 *   isPreferencesOpen()
 *   exportSettings()                   the settings backup through export_settings
 *   isCurrentSettingsSession(session), setSettingsMessage(session, text, kind),
 *   updateSettingsControls()           shared with the AI tab
 *   currentSettingsSession()
 *   runAiSettingsAction(kind, run)     one AI action of the open dialog, as its buttons run
 *   applyAppearance                    re-exported from ./appearance
 *   wirePreferences()                  called by the shell build
 */
import { activePane, appState, readStored } from '../state/app-state';
import { focusActiveEditor } from '../foundation/focus';
import { closeOverlay, isOverlayOpen, openOverlay } from '../foundation/overlays';
import { runMutation } from '../foundation/gate';
import {
  applyProviderPreset,
  findLocalAi,
  forgetAiKey,
  loadAiConfig,
  refreshAiKeyField,
  saveAiSettings,
  testAiSettings,
  type AiConfig,
  type AiSessionView,
  type SettingsMessenger,
} from '../services/ai';
import { personalDictionaryForExport, rescheduleGrammarChecks } from '../services/grammar';
import { call, watchKeyring } from '../native/api';
import { reasonOf } from '../native/failure';
import { changeWritingFolder } from '../workspace/folder';
import { pageActions } from '../services/page-actions';
import { applyAppearance } from './appearance';
import { PREFERENCES, isPreferenceOption, type PreferenceRow } from './preference-table';
import { buildSettingsExport, dictionaryNoteSentence } from './settings-export';

export { applyAppearance };

const AI_FIELDS = ['ai-provider', 'ai-baseurl', 'ai-model', 'ai-apikey'];
const TABS = ['theme', 'editor', 'files', 'ai'];

export interface SettingsSession extends AiSessionView {
  overlay: HTMLElement;
  elements: Map<string, HTMLElement>;
  snapshot: AiConfig | null;
  busy: null | 'save' | 'test' | 'find';
  localReady: boolean;
}

let session: SettingsSession | null = null;
let operation: Promise<unknown> | null = null;

// While the system keyring holds a call (its own unlock prompt may be waiting
// for the writer) the dialog's buttons are disabled; the message line says why.
// A call that answers at once shows nothing.
export const KEYRING_WAITING = 'Waiting for the keyring…';
export const KEYRING_NOTICE_DELAY_MS = 300;
let keyringNotice: ReturnType<typeof setTimeout> | null = null;
let stopWatchingKeyring: (() => void) | null = null;

function keyringWaitChanged(waiting: boolean): void {
  if (waiting) {
    if (keyringNotice === null) {
      keyringNotice = setTimeout(() => {
        keyringNotice = null;
        if (session) setSettingsMessage(session, KEYRING_WAITING, 'info');
      }, KEYRING_NOTICE_DELAY_MS);
    }
    return;
  }
  if (keyringNotice !== null) clearTimeout(keyringNotice);
  keyringNotice = null;
  const line = document.getElementById('settings-message');
  if (session && line?.textContent === KEYRING_WAITING) clearMessage(session);
}
let exporting = false;

function sessionIds(): string[] {
  return ['settings-overlay', 'settings-message', ...AI_FIELDS, ...PREFERENCES.map((r) => r.elementId), 'settings-save', 'settings-test-ai'];
}

export function currentSettingsSession(): SettingsSession | null {
  return session;
}

export function isCurrentSettingsSession(s: SettingsSession | null): boolean {
  if (!s || s !== session || !isOverlayOpen(s.overlay)) return false;
  for (const [id, el] of s.elements) if (document.getElementById(id) !== el) return false;
  return true;
}

export function isPreferencesOpen(): boolean {
  return isOverlayOpen(document.getElementById('settings-overlay'));
}

/** A message about one tab (`tab`) shows only while that tab is selected. */
export function setSettingsMessage(s: SettingsSession, text: string, kind: 'error' | 'success' | 'info', tab = ''): void {
  if (!isCurrentSettingsSession(s)) return;
  const line = s.elements.get('settings-message')!;
  line.textContent = text;
  line.dataset.tab = tab;
  line.classList.toggle('is-success', kind === 'success');
  line.classList.toggle('is-info', kind === 'info');
  showMessageFor(line, selectedTab());
}

function selectedTab(): string {
  return document.querySelector<HTMLElement>('#settings-overlay .settings-tab.active')?.dataset.tab ?? 'theme';
}

function showMessageFor(line: HTMLElement, tab: string): void {
  const only = line.dataset.tab ?? '';
  line.hidden = line.textContent === '' || (only !== '' && only !== tab);
}

function clearMessage(s: SettingsSession): void {
  setSettingsMessage(s, '', 'error');
}

function messenger(s: SettingsSession): SettingsMessenger {
  return {
    setMessage: (text, kind) => setSettingsMessage(s, text, kind),
    isCurrent: () => isCurrentSettingsSession(s),
    updateControls: updateSettingsControls,
  };
}

function el<T extends HTMLElement>(s: SettingsSession, id: string): T {
  return s.elements.get(id) as T;
}

export function updateSettingsControls(): void {
  const s = session;
  if (!s || !isCurrentSettingsSession(s)) return;
  const aiBusy = operation !== null || s.busy !== null;
  (el<HTMLButtonElement>(s, 'settings-save')).disabled = aiBusy || !s.localReady;
  for (const row of PREFERENCES) el<HTMLSelectElement>(s, row.elementId).disabled = s.busy === 'save' || !s.localReady;
  const exportButton = document.getElementById('settings-export') as HTMLButtonElement | null;
  if (exportButton) exportButton.disabled = aiBusy || !s.localReady || exporting;
  const aiUnloaded = s.snapshot === null;
  const provider = el<HTMLSelectElement>(s, 'ai-provider');
  provider.disabled = aiUnloaded || aiBusy;
  const off = provider.value === 'disabled';
  for (const id of ['ai-baseurl', 'ai-model', 'ai-apikey', 'settings-test-ai']) {
    (el<HTMLInputElement>(s, id)).disabled = aiUnloaded || aiBusy || off;
  }
  for (const id of ['ai-find-local', 'ai-forget-key']) {
    const button = document.getElementById(id) as HTMLButtonElement | null;
    if (button) button.disabled = aiUnloaded || aiBusy;
  }
}

/** Runs one AI operation of the dialog; only one runs at a time across sessions. */
async function runAiOperation(s: SettingsSession, kind: 'save' | 'test' | 'find', work: () => Promise<unknown>): Promise<unknown> {
  s.busy = kind;
  const running = work();
  operation = running;
  updateSettingsControls();
  try {
    return await running;
  } finally {
    if (operation === running) operation = null;
    s.busy = null;
    updateSettingsControls();
  }
}

export function selectPreferencesTab(name: string): void {
  for (const tab of document.querySelectorAll<HTMLElement>('#settings-overlay .settings-tab')) {
    const on = tab.dataset.tab === name;
    tab.classList.toggle('active', on);
    tab.setAttribute('aria-selected', on ? 'true' : 'false');
    tab.tabIndex = on ? 0 : -1;
  }
  for (const pane of document.querySelectorAll<HTMLElement>('#settings-overlay .settings-pane')) {
    const on = pane.id === `settings-pane-${name}`;
    pane.classList.toggle('active', on);
    pane.hidden = !on;
  }
  const line = document.getElementById('settings-message');
  if (line) showMessageFor(line, name);
}

function showStoredValues(s: SettingsSession): void {
  for (const row of PREFERENCES) {
    const select = el<HTMLSelectElement>(s, row.elementId);
    const stored = globalThis.localStorage.getItem(row.storageKey);
    // A stored value outside the options shows as no selection.
    if (stored === null) select.value = row.defaultValue;
    else if (isPreferenceOption(row, stored)) select.value = stored;
    else select.selectedIndex = -1;
  }
  const voice = document.getElementById('pref-read-voice') as HTMLSelectElement | null;
  if (voice) {
    const stored = globalThis.localStorage.getItem('pref-read-voice') ?? '';
    pageActions.fillReadVoices(voice, stored);
  }
}

export async function openPreferences(): Promise<void> {
  const elements = new Map<string, HTMLElement>();
  for (const id of sessionIds()) {
    const found = document.getElementById(id);
    if (!found) return;
    elements.set(id, found);
  }
  const overlay = elements.get('settings-overlay')!;
  if (isOverlayOpen(overlay) && session) return;
  const s: SettingsSession = { overlay, elements, snapshot: null, busy: null, localReady: false };
  session = s;
  openOverlay(overlay, overlay.querySelector<HTMLElement>('select, input, button'));
  clearMessage(s);

  (el<HTMLSelectElement>(s, 'ai-provider')).value = 'disabled';
  for (const id of ['ai-baseurl', 'ai-model', 'ai-apikey']) el<HTMLInputElement>(s, id).value = '';
  refreshAiKeyField(s);
  const results = document.getElementById('ai-local-results');
  if (results) results.replaceChildren();
  updateSettingsControls();

  try {
    showStoredValues(s);
  } catch {
    setSettingsMessage(s, 'Local preferences could not be loaded. Close and reopen Settings to retry. No settings were changed.', 'error');
    return;
  }
  s.localReady = true;
  updateSettingsControls();

  const path = document.getElementById('pref-workspace-path');
  if (path) {
    path.textContent = appState.workspaceDir || 'No folder selected';
    path.title = appState.workspaceDir;
  }

  if (operation) await operation.catch(() => undefined);
  if (!isCurrentSettingsSession(s)) return;
  try {
    const config = await loadAiConfig();
    if (!isCurrentSettingsSession(s)) return;
    (el<HTMLSelectElement>(s, 'ai-provider')).value = config.provider;
    el<HTMLInputElement>(s, 'ai-baseurl').value = config.baseUrl;
    el<HTMLInputElement>(s, 'ai-model').value = config.model;
    s.snapshot = { ...config };
    refreshAiKeyField(s);
    updateSettingsControls();
  } catch {
    // A writer who never set up AI need not see this on the other tabs.
    setSettingsMessage(s, 'AI settings are unavailable. Local preferences can still be saved. Close and reopen Settings to retry secure storage.', 'error', 'ai');
  }
}

export function closePreferences(): void {
  session = null;
  const overlay = document.getElementById('settings-overlay');
  if (!overlay || !isOverlayOpen(overlay)) return;
  closeOverlay(overlay, undefined, () => {
    if (!activePane()?.preview) focusActiveEditor();
  });
}

function selectValue(s: SettingsSession, row: PreferenceRow): string {
  return el<HTMLSelectElement>(s, row.elementId).value;
}

export async function savePreferences(): Promise<void> {
  const s = session;
  if (!s || !isCurrentSettingsSession(s) || !s.localReady || s.busy !== null || operation !== null) return;
  clearMessage(s);
  try {
    const vimBefore = globalThis.localStorage.getItem('pref-vim') || 'false';
    for (const row of PREFERENCES) globalThis.localStorage.setItem(row.storageKey, selectValue(s, row));
    const voice = document.getElementById('pref-read-voice') as HTMLSelectElement | null;
    globalThis.localStorage.setItem('pref-read-voice', voice?.value ?? '');
    applyAppearance();
    rescheduleGrammarChecks();
    if ((globalThis.localStorage.getItem('pref-vim') || 'false') !== vimBefore) pageActions.rebuildEditors();
  } catch {
    setSettingsMessage(s, 'Some local settings could not be applied. Please try again. AI settings were not changed.', 'error');
    return;
  }

  const provider = el<HTMLSelectElement>(s, 'ai-provider').value;
  const wanted = { provider, baseUrl: el<HTMLInputElement>(s, 'ai-baseurl').value, model: el<HTMLInputElement>(s, 'ai-model').value };
  const key = provider === 'disabled' ? '' : el<HTMLInputElement>(s, 'ai-apikey').value.trim();
  const snap = s.snapshot;
  if (snap === null || (wanted.provider === snap.provider && wanted.baseUrl === snap.baseUrl && wanted.model === snap.model && key === '')) {
    closePreferences();
    return;
  }
  const notConfirmed = 'Local changes saved. The new AI destination was not confirmed, so AI settings were not changed.';
  try {
    const applied = await runAiOperation(s, 'save', () => saveAiSettings(s, wanted, key, notConfirmed, messenger(s)));
    if (applied === true && isCurrentSettingsSession(s)) closePreferences();
  } catch {
    setSettingsMessage(s, 'Local changes saved. AI settings were not saved. Check the provider, model, base URL and secure storage, then retry.', 'error');
  }
}

function storedOrDefault(row: PreferenceRow): string {
  const stored = readStored(row.storageKey);
  return isPreferenceOption(row, stored) ? stored : row.defaultValue;
}

export async function exportSettings(): Promise<void> {
  const s = session;
  if (!s || !isCurrentSettingsSession(s) || !s.localReady || s.busy !== null || operation !== null || exporting) return;
  exporting = true;
  const button = document.getElementById('settings-export') as HTMLButtonElement | null;
  const message = document.getElementById('settings-export-message');
  if (button) button.disabled = true;
  if (message) message.textContent = '';
  const unsaved = PREFERENCES.some((row) => selectValue(s, row) !== storedOrDefault(row));
  const generation = appState.workspaceGeneration;
  let text = '';
  try {
    const dictionary = await personalDictionaryForExport(generation);
    const built = buildSettingsExport(dictionary);
    const reply = await runMutation(() => call('export_settings', { content: built.json }));
    if (!reply.cancelled) {
      text = `Settings exported to ${reply.path}.${dictionaryNoteSentence(dictionary.note)}`;
      if (built.correctedPreferences.length > 0) {
        text += ` Invalid stored values were exported as defaults: ${built.correctedPreferences.join(', ')}.`;
      }
      if (unsaved) text += ' Unsaved changes in this window are not included.';
    }
  } catch (error) {
    text = `Settings could not be exported: ${reasonOf(error)}`;
  } finally {
    exporting = false;
    const line = document.getElementById('settings-export-message');
    if (line) line.textContent = text;
    updateSettingsControls();
  }
}

function wireTabs(): void {
  const tabs = Array.from(document.querySelectorAll<HTMLElement>('#settings-overlay .settings-tab'));
  tabs.forEach((tab, i) => {
    tab.addEventListener('click', () => selectPreferencesTab(tab.dataset.tab ?? 'theme'));
    tab.addEventListener('keydown', (event) => {
      let next = -1;
      if (event.key === 'ArrowRight') next = (i + 1) % tabs.length;
      else if (event.key === 'ArrowLeft') next = (i - 1 + tabs.length) % tabs.length;
      else if (event.key === 'Home') next = 0;
      else if (event.key === 'End') next = tabs.length - 1;
      if (next < 0) return;
      event.preventDefault();
      selectPreferencesTab(tabs[next].dataset.tab ?? 'theme');
      tabs[next].focus();
    });
  });
}

function aiAction(run: (s: SettingsSession, ui: SettingsMessenger) => Promise<void>, kind: 'save' | 'test' | 'find'): () => void {
  return () => {
    const s = session;
    if (!s || !isCurrentSettingsSession(s) || s.busy !== null || operation !== null) return;
    void runAiOperation(s, kind, () => run(s, messenger(s))).catch((error) => setSettingsMessage(s, reasonOf(error), 'error'));
  };
}

/** Runs one more AI action of the open dialog (the buttons the local-model search adds). */
export function runAiSettingsAction(kind: 'save' | 'test' | 'find', run: (s: SettingsSession, ui: SettingsMessenger) => Promise<void>): void {
  aiAction(run, kind)();
}

/** Runs Find local models on the AI tab (for the Sounding Board's button). */
export async function openPreferencesForLocalAi(): Promise<void> {
  await openPreferences();
  selectPreferencesTab('ai');
  aiAction(findLocalAi, 'find')();
}

export function wirePreferences(): void {
  document.getElementById('settings-cancel')?.addEventListener('click', closePreferences);
  document.getElementById('settings-save')?.addEventListener('click', () => void savePreferences());
  document.getElementById('settings-export')?.addEventListener('click', () => void exportSettings());
  document.getElementById('settings-change-workspace')?.addEventListener('click', () => void changeWritingFolder());
  document.getElementById('settings-test-ai')?.addEventListener('click', aiAction(testAiSettings, 'test'));
  document.getElementById('ai-find-local')?.addEventListener('click', aiAction(findLocalAi, 'find'));
  document.getElementById('ai-forget-key')?.addEventListener('click', aiAction(forgetAiKey, 'save'));
  document.getElementById('ai-provider')?.addEventListener('change', (event) => {
    applyProviderPreset((event.target as HTMLSelectElement).value);
    updateSettingsControls();
  });
  wireTabs();
  selectPreferencesTab('theme');
  stopWatchingKeyring?.();
  stopWatchingKeyring = watchKeyring(keyringWaitChanged);
}

export function isPreferencesTabSelected(name: string): boolean {
  return TABS.includes(name) && document.getElementById(`settings-tab-${name}`)?.getAttribute('aria-selected') === 'true';
}
