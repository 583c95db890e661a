/*
 * The writing folder's personal dictionary in ".mossquill/dictionary.json":
 * words the spelling check never marks. Every write carries the revision it
 * read, so a word is never lost to a concurrent change; an unreadable file is
 * never overwritten. A folder without a file receives a copy of the earlier
 * page-wide list ("personal-dictionary" in local storage).
 *
 * Exported API
 *   normalizeWord(input)            stored form or null
 *   parseDictionaryFile(text)       words or null
 *   loadPersonalDictionary()
 *   isPersonalWord(word), addPersonalWord(word, notify)
 *   dictionaryForExport(generation)
 *   spellingRefresherSlot           called after every change of the words
 */
import { addPersistentMessage as queueAlert, removeAlert, setAlert } from '../foundation/status';
import { recordDiagnostic } from '../foundation/diagnostics';
import { appState } from '../state/app-state';
import { call } from '../native/api';
import { reasonOf } from '../native/failure';
import type { WorkspaceData } from '../native/commands';
import { slot, use } from '../foundation/registry';

// What a settings export says of the personal dictionary, and its words when included.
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

const MAX_WORDS = 10_000;
const FILE = 'dictionary.json';
const INVALID_ALERT = 'personal-dictionary-invalid';

export function normalizeWord(input: string): string | null {
  const lower = input.toLowerCase();
  if (!/^[a-z']+$/.test(lower)) return null;
  const word = lower.replace(/^'+|'+$/g, '');
  if (word.length < 2 || word.length > 64 || !/[a-z]/.test(word)) return null;
  return word;
}

function byUnits(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

function sortedUnique(words: Iterable<string>): string[] {
  return [...new Set(words)].sort(byUnits);
}

export function parseDictionaryFile(text: string): string[] | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  if (Object.keys(value).some((k) => k !== 'version' && k !== 'words')) return null;
  const { version, words } = value as { version?: unknown; words?: unknown };
  if (version !== 1 || !Array.isArray(words) || words.length > MAX_WORDS) return null;
  for (let i = 0; i < words.length; i += 1) {
    const w = words[i];
    if (typeof w !== 'string' || normalizeWord(w) !== w) return null;
    if (i > 0 && !((words[i - 1] as string) < w)) return null;
  }
  return words as string[];
}

function fileText(words: string[]): string {
  return JSON.stringify({ version: 1, words });
}

type Status = 'none' | 'loading' | 'ready' | 'invalid';
type WriteResult =
  | { ok: true }
  | { ok: false; reason: 'folder-changed' | 'invalid' | 'no-folder' | 'full' | 'conflict' }
  | { ok: false; reason: 'error'; message?: string };

interface State {
  dir: string;
  generation: number;
  status: Status;
  durable: boolean;
  words: Set<string>;
  pendingSeed: string[];
  queued: Set<string>;
  loaded: Promise<void>;
  queue: Promise<unknown>;
}

let current: State | null = null;
export const spellingRefresherSlot = slot<() => void>('personalDictionary.refreshSpelling');
const refreshSpelling = (): void => use(spellingRefresherSlot)();

function isCurrent(state: State): boolean {
  return state === current && state.generation === appState.workspaceGeneration && state.dir === appState.workspaceDir;
}

function problemText(problem: unknown): string {
  if (problem === 'too_large') return 'the file is larger than 1 MB';
  if (problem === 'not_utf8') return 'the file is not UTF-8 text';
  return 'the file is not a mossquill dictionary';
}

function markInvalid(state: State, reason: string): void {
  if (!isCurrent(state)) return;
  state.status = 'invalid';
  state.words = new Set();
  state.pendingSeed = [];
  recordDiagnostic('dictionary_failed');
  const path = `${state.dir.replace(/\/+$/, '')}/.mossquill/${FILE}`;
  setAlert(
    INVALID_ALERT,
    `Personal dictionary at ${path} could not be read (${reason}); words will not be saved until it is fixed or removed.`,
    () => current === state && state.status === 'invalid',
  );
  refreshSpelling();
}

function readFile(state: State): Promise<WorkspaceData> {
  return call('read_workspace_data', { dir: state.dir, name: FILE });
}

async function writeFile(state: State, words: string[], expectedRevision: string | null): Promise<boolean> {
  const reply = await call('write_workspace_data', { dir: state.dir, name: FILE, content: fileText(words), expectedRevision });
  return !reply.conflict;
}

function readLegacyWords(): { words: string[]; dropped: number } | null {
  let raw: string | null;
  try {
    raw = globalThis.localStorage.getItem('personal-dictionary');
  } catch {
    return null;
  }
  if (raw === null) return { words: [], dropped: 0 };
  let list: unknown;
  try {
    list = JSON.parse(raw);
  } catch {
    return null;
  }
  if (!Array.isArray(list)) return null;
  const words = new Set<string>();
  let dropped = 0;
  for (const entry of list) {
    const w = typeof entry === 'string' ? normalizeWord(entry) : null;
    if (!w || (!words.has(w) && words.size >= MAX_WORDS)) dropped += 1;
    else words.add(w);
  }
  return { words: sortedUnique(words), dropped };
}

async function load(state: State): Promise<void> {
  let reply: WorkspaceData;
  try {
    reply = await readFile(state);
  } catch (error) {
    markInvalid(state, reasonOf(error));
    return;
  }
  if (!isCurrent(state)) return;
  if (reply.present) {
    const words = reply.content !== null ? parseDictionaryFile(reply.content) : null;
    if (!words) {
      markInvalid(state, problemText(reply.problem));
      return;
    }
    state.words = new Set(words);
    state.status = 'ready';
    state.durable = true;
    refreshSpelling();
    return;
  }
  const legacy = readLegacyWords();
  if (!legacy) {
    recordDiagnostic('dictionary_failed');
    queueAlert('Your earlier personal dictionary could not be read and was not copied to this folder.');
  } else if (legacy.dropped > 0) {
    queueAlert(`${legacy.dropped} earlier dictionary entries were not valid words and were not copied.`);
  }
  const seed = legacy?.words ?? [];
  state.words = new Set(seed);
  state.status = 'ready';
  state.durable = true;
  if (seed.length === 0) {
    refreshSpelling();
    return;
  }
  state.pendingSeed = seed;
  state.durable = false;
  let written: boolean;
  try {
    written = await writeFile(state, seed, null);
  } catch {
    refreshSpelling();
    return;
  }
  if (!isCurrent(state)) return;
  if (written) {
    state.pendingSeed = [];
    state.durable = true;
    refreshSpelling();
    return;
  }
  let again: WorkspaceData;
  try {
    again = await readFile(state);
  } catch (error) {
    markInvalid(state, reasonOf(error));
    return;
  }
  if (!isCurrent(state)) return;
  if (!again.present) {
    markInvalid(state, 'the file disappeared');
    return;
  }
  const existing = again.content !== null ? parseDictionaryFile(again.content) : null;
  if (!existing) {
    markInvalid(state, problemText(again.problem));
    return;
  }
  const union = sortedUnique([...existing, ...seed]);
  state.words = new Set(union.length <= MAX_WORDS ? union : existing);
  refreshSpelling();
}

export function loadPersonalDictionary(): Promise<void> {
  removeAlert(INVALID_ALERT);
  const dir = appState.workspaceDir;
  const generation = appState.workspaceGeneration;
  const state: State = {
    dir,
    generation,
    status: dir === '' ? 'none' : 'loading',
    durable: false,
    words: new Set(),
    pendingSeed: [],
    queued: new Set(),
    loaded: Promise.resolve(),
    queue: Promise.resolve(),
  };
  current = state;
  if (dir === '') return state.loaded;
  state.loaded = load(state)
    .catch(() => undefined)
    .then(() => {
      if (isCurrent(state) && state.pendingSeed.length > 0) void enqueueWrite(state, []);
    });
  // Writes start after the load, so a word added meanwhile is merged into the
  // file that was found instead of being refused as if no folder were open.
  state.queue = state.loaded;
  return state.loaded;
}

async function writeWords(state: State, newWords: string[]): Promise<WriteResult> {
  if (!isCurrent(state)) return { ok: false, reason: 'folder-changed' };
  if (state.status === 'invalid') return { ok: false, reason: 'invalid' };
  if (state.status !== 'ready') return { ok: false, reason: 'no-folder' };
  for (let attempt = 0; attempt < 2; attempt += 1) {
    let reply: WorkspaceData;
    try {
      reply = await readFile(state);
    } catch (error) {
      markInvalid(state, reasonOf(error));
      return { ok: false, reason: 'invalid' };
    }
    if (!isCurrent(state)) return { ok: false, reason: 'folder-changed' };
    let existing: string[] = [];
    if (reply.present) {
      const parsed = reply.content !== null ? parseDictionaryFile(reply.content) : null;
      if (!parsed) {
        markInvalid(state, problemText(reply.problem));
        return { ok: false, reason: 'invalid' };
      }
      existing = parsed;
    }
    let merged = sortedUnique([...existing, ...state.pendingSeed, ...newWords]);
    if (merged.length > MAX_WORDS && state.pendingSeed.length > 0) {
      state.pendingSeed = [];
      queueAlert("Earlier dictionary words were not copied because this folder's dictionary is full.");
      merged = sortedUnique([...existing, ...newWords]);
    }
    if (merged.length > MAX_WORDS) return { ok: false, reason: 'full' };
    const revision = reply.present ? reply.revision : null;
    if (await writeFile(state, merged, revision)) {
      if (isCurrent(state)) {
        state.words = new Set(merged);
        state.pendingSeed = [];
        state.durable = true;
        refreshSpelling();
      }
      return { ok: true };
    }
  }
  return { ok: false, reason: 'conflict' };
}

function enqueueWrite(state: State, newWords: string[]): Promise<WriteResult> {
  const run = state.queue.then(() =>
    writeWords(state, newWords).catch(
      (error): WriteResult => ({ ok: false, reason: 'error', message: reasonOf(error) || undefined }),
    ),
  );
  state.queue = run.catch(() => undefined);
  return run;
}

// "Bennet's" is known once "Bennet" is: the possessive of a word is that word.
const POSSESSIVE = /['\u2019]s$/i;

export function isPersonalWord(word: string): boolean {
  const state = current;
  if (!state || state.status !== 'ready') return false;
  const lower = word.toLowerCase();
  return state.words.has(lower) || (POSSESSIVE.test(lower) && state.words.has(lower.slice(0, -2)));
}

const NOT_READABLE = 'The personal dictionary file could not be read, so the word was not saved.';

function reasonMessage(result: Exclude<WriteResult, { ok: true }>): string {
  switch (result.reason) {
    case 'full':
      return `Personal dictionary is full (${MAX_WORDS.toLocaleString('en-US')} words).`;
    case 'invalid':
      return NOT_READABLE;
    case 'no-folder':
      return 'Open a writing folder to save words to its personal dictionary.';
    case 'folder-changed':
      return 'The writing folder changed, so the word was not added here.';
    case 'conflict':
      return 'The personal dictionary changed elsewhere; try again.';
    default:
      return `The word could not be saved: ${('message' in result && result.message) || 'unknown error'}`;
  }
}

export function addPersonalWord(input: string, notify: (text: string) => void): boolean {
  const word = normalizeWord(input);
  if (!word) return false;
  const state = current;
  if (!state) {
    notify('Open a writing folder to save words to its personal dictionary.');
    return true;
  }
  if (state.words.has(word) || state.queued.has(word)) return true;
  if (state.status === 'invalid') {
    notify(NOT_READABLE);
    return true;
  }
  state.queued.add(word);
  notify('Adding to personal dictionary…');
  void enqueueWrite(state, [word]).then((result) => {
    state.queued.delete(word);
    if (!isCurrent(state)) return;
    notify(result.ok ? 'Added to personal dictionary' : reasonMessage(result));
  });
  return true;
}

export async function dictionaryForExport(generation: number): Promise<DictionaryExport> {
  const state = current;
  if (!state || state.status === 'none' || appState.workspaceDir === '') return { note: 'omitted-no-folder' };
  await state.loaded;
  if (!isCurrent(state) || state.generation !== generation) return { note: 'omitted-folder-changed' };
  if (state.status !== 'ready') return { note: 'omitted-invalid' };
  return { note: state.durable ? 'included' : 'included-not-yet-saved', words: sortedUnique(state.words) };
}

/** For tests: the current state's status and words. */
export function dictionaryStateForTests(): { status: Status; words: string[]; durable: boolean } | null {
  return current ? { status: current.status, words: sortedUnique(current.words), durable: current.durable } : null;
}
