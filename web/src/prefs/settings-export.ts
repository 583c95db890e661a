/*
 * The settings backup (SettingsExport) built from local storage.
 *
 * Exported API
 *   buildSettingsExport(dictionary, now = new Date()) -> {json, correctedPreferences}
 *       JSON with two-space indentation, keys in their fixed order; stored values outside
 *       a select's options are exported as the default and listed as corrected
 *   dictionaryNoteSentence(note)
 */
import { readStored } from '../state/app-state';
import type { DictionaryExport, DictionaryExportNote } from '../services/grammar';
import { PREFERENCES, isPreferenceOption } from './preference-table';

const DEFAULT_GOAL = 1000;

export interface BuiltExport {
  json: string;
  correctedPreferences: string[];
}

function readDailyGoal(corrected: string[]): number {
  const raw = readStored('mossquill_daily_progress');
  if (raw === null) return DEFAULT_GOAL;
  try {
    const goal = (JSON.parse(raw) as { goal?: unknown } | null)?.goal;
    if (typeof goal === 'number' && Number.isInteger(goal) && goal >= 1 && goal <= 100_000) return goal;
  } catch {
    // falls through to the default
  }
  corrected.push('dailyGoal');
  return DEFAULT_GOAL;
}

export function buildSettingsExport(dictionary: DictionaryExport, now: Date = new Date()): BuiltExport {
  const corrected: string[] = [];
  const preferences: Record<string, string | boolean | number> = {};
  for (const row of PREFERENCES) {
    const stored = readStored(row.storageKey);
    if (isPreferenceOption(row, stored)) {
      preferences[row.storageKey] = stored;
    } else {
      preferences[row.storageKey] = row.defaultValue;
      if (stored !== null && stored !== '') corrected.push(row.storageKey);
    }
  }
  const flag = (key: string, onlyWhen: 'true' | 'false') => {
    const stored = readStored(key);
    if (stored !== null && stored !== 'true' && stored !== 'false') corrected.push(key);
    return onlyWhen === 'true' ? stored === 'true' : stored !== 'false';
  };
  preferences.mossquill_focus = flag('mossquill_focus', 'true');
  preferences.mossquill_review = flag('mossquill_review', 'true');
  preferences.mossquill_clean_mode = flag('mossquill_clean_mode', 'false');
  const twText = readStored('mossquill_typewriter') ?? '0';
  const tw = /^\s*[+-]?\d/.test(twText) ? Number.parseInt(twText, 10) : Number.NaN;
  if (Number.isInteger(tw) && tw >= 0 && tw <= 3) {
    preferences.mossquill_typewriter = tw;
  } else {
    preferences.mossquill_typewriter = 0;
    corrected.push('mossquill_typewriter');
  }
  const dailyGoal = readDailyGoal(corrected);

  const record: Record<string, unknown> = {
    app: 'mossquill',
    kind: 'settings',
    version: 1,
    exportedAt: now.toISOString(),
    preferences,
    dailyGoal,
  };
  if (dictionary.words) record.dictionary = { words: dictionary.words };
  record.notes = { correctedPreferences: corrected, dictionary: dictionary.note };
  return { json: JSON.stringify(record, null, 2), correctedPreferences: corrected };
}

const NOTE_SENTENCES: Record<DictionaryExportNote, string> = {
  included: '',
  'included-not-yet-saved': " This folder's dictionary was included but has not been saved to the folder yet.",
  'omitted-no-folder': ' No writing folder is open, so no personal dictionary was included.',
  'omitted-invalid': " This folder's personal dictionary could not be read, so it was not included.",
  'omitted-folder-changed': ' The writing folder changed during export, so no personal dictionary was included.',
};

export function dictionaryNoteSentence(note: DictionaryExportNote): string {
  return NOTE_SENTENCES[note] ?? '';
}
