/*
 * What the shell and Preferences use of the grammar and spelling services. The grammar
 * area replaces these with its own through provideGrammarServices; until then the
 * folder's personal dictionary is loaded and validated here so that the settings
 * backup can include it.
 *
 * Exported API
 *   loadPersonalDictionary()              -> Promise<void>, never rejects (shell build)
 *   rescheduleGrammarChecks()             after Preferences are saved
 *   personalDictionaryForExport(generation) -> Promise<{note, words?}>, never rejects
 *   DictionaryExportNote                  "included" | "included-not-yet-saved" |
 *                                         "omitted-no-folder" | "omitted-folder-changed" |
 *                                         "omitted-invalid"
 *   provideGrammarServices(partial)       the grammar area installs its implementation
 */
import { appState } from '../state/app-state';
import { removeAlert, setAlert } from '../foundation/alerts';
import { recordDiagnostic } from '../foundation/diagnostics';
import { errorMessage, native } from '../shell/native';

export type DictionaryExportNote =
  | 'included'
  | 'included-not-yet-saved'
  | 'omitted-no-folder'
  | 'omitted-folder-changed'
  | 'omitted-invalid';

export interface DictionaryExport {
  note: DictionaryExportNote;
  words?: string[];
}

export interface GrammarServices {
  loadPersonalDictionary(): Promise<void>;
  rescheduleGrammarChecks(): void;
  personalDictionaryForExport(generation: number): Promise<DictionaryExport>;
}

interface DictionaryState {
  dir: string;
  generation: number;
  status: 'none' | 'loading' | 'ready' | 'invalid';
  saved: boolean;
  words: string[];
  loaded: Promise<void>;
}

const MAX_WORDS = 10_000;
let current: DictionaryState | null = null;

function isCurrent(state: DictionaryState): boolean {
  return state === current && state.generation === appState.workspaceGeneration && state.dir === appState.workspaceDir;
}

/** The stored file: exactly {"version":1,"words":[…]} with sorted unique words. */
function parseDictionaryFile(text: string): string[] | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const keys = Object.keys(value);
  if (keys.some((k) => k !== 'version' && k !== 'words')) return null;
  const { version, words } = value as { version?: unknown; words?: unknown };
  if (version !== 1 || !Array.isArray(words) || words.length > MAX_WORDS) return null;
  for (let i = 0; i < words.length; i += 1) {
    const w = words[i];
    if (typeof w !== 'string' || w === '' || w !== w.toLowerCase()) return null;
    if (i > 0 && !((words[i - 1] as string) < w)) return null;
  }
  return words as string[];
}

function problemText(problem: unknown): string {
  if (problem === 'too_large') return 'the file is larger than 1 MB';
  if (problem === 'not_utf8') return 'the file is not UTF-8 text';
  return 'the file is not a mossquill dictionary';
}

function markInvalid(state: DictionaryState, reason: string): void {
  if (!isCurrent(state)) return;
  state.status = 'invalid';
  state.words = [];
  recordDiagnostic('dictionary_failed');
  const path = `${state.dir.replace(/\/+$/, '')}/.mossquill/dictionary.json`;
  setAlert(
    'personal-dictionary-invalid',
    `Personal dictionary at ${path} could not be read (${reason}); words will not be saved until it is fixed or removed.`,
    () => current === state && state.status === 'invalid',
  );
}

async function readInto(state: DictionaryState): Promise<void> {
  let reply: { present?: unknown; content?: unknown; problem?: unknown };
  try {
    reply = (await native.invoke('read_workspace_data', { dir: state.dir, name: 'dictionary.json' })) as typeof reply;
  } catch (error) {
    markInvalid(state, errorMessage(error));
    return;
  }
  if (!isCurrent(state)) return;
  if (!reply || reply.present !== true) {
    // No file yet and nothing waiting to be written: the (empty) dictionary is as saved.
    state.status = 'ready';
    state.saved = true;
    state.words = [];
    return;
  }
  const words = typeof reply.content === 'string' ? parseDictionaryFile(reply.content) : null;
  if (!words) {
    markInvalid(state, problemText(reply.problem));
    return;
  }
  state.status = 'ready';
  state.saved = true;
  state.words = words;
}

const fallback: GrammarServices = {
  loadPersonalDictionary(): Promise<void> {
    removeAlert('personal-dictionary-invalid');
    const dir = appState.workspaceDir;
    const generation = appState.workspaceGeneration;
    if (dir === '') {
      current = { dir, generation, status: 'none', saved: false, words: [], loaded: Promise.resolve() };
      return current.loaded;
    }
    const state: DictionaryState = { dir, generation, status: 'loading', saved: false, words: [], loaded: Promise.resolve() };
    current = state;
    state.loaded = readInto(state).catch(() => undefined);
    return state.loaded;
  },
  rescheduleGrammarChecks(): void {},
  async personalDictionaryForExport(generation: number): Promise<DictionaryExport> {
    const state = current;
    if (!state || state.status === 'none' || appState.workspaceDir === '') return { note: 'omitted-no-folder' };
    await state.loaded;
    if (!isCurrent(state) || state.generation !== generation) return { note: 'omitted-folder-changed' };
    if (state.status !== 'ready') return { note: 'omitted-invalid' };
    const words = [...new Set(state.words)].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    return { note: state.saved ? 'included' : 'included-not-yet-saved', words };
  },
};

let services: GrammarServices = fallback;

export function provideGrammarServices(partial: Partial<GrammarServices>): void {
  services = { ...services, ...partial };
}

export function loadPersonalDictionary(): Promise<void> {
  return services.loadPersonalDictionary().catch(() => undefined);
}

export function rescheduleGrammarChecks(): void {
  try {
    services.rescheduleGrammarChecks();
  } catch {
    // A failed reschedule leaves the next check to its own timer.
  }
}

export function personalDictionaryForExport(generation: number): Promise<DictionaryExport> {
  return services.personalDictionaryForExport(generation).catch(() => ({ note: 'omitted-invalid' as const }));
}
