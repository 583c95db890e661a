/*
 * The 13 local preferences: the select that edits each, its storage key and default.
 *
 * Exported API
 *   PREFERENCES                 rows in their fixed order (the backup keeps this order)
 *   PreferenceRow               {elementId, storageKey, defaultValue, options: [value, label][]}
 *   preferenceRow(elementId)
 *   storedPreference(storageKey) the stored value when it is one of the row's options,
 *                               else the default (unreadable storage gives the default)
 */
import { readStored } from '../state/app-state';

export interface PreferenceRow {
  elementId: string;
  storageKey: string;
  defaultValue: string;
  options: ReadonlyArray<readonly [string, string]>;
}

const same = (...values: string[]) => values.map((v) => [v, v] as const);

export const PREFERENCES: readonly PreferenceRow[] = [
  {
    elementId: 'pref-font',
    storageKey: 'pref-font',
    defaultValue: "'Lora', serif",
    options: [
      ["'Lora', serif", 'Lora (Serif)'],
      ["'Literata', serif", 'Literata (Serif)'],
      ["'Inter', sans-serif", 'Inter (Sans-Serif)'],
      ['monospace', 'Monospace'],
    ],
  },
  { elementId: 'pref-size', storageKey: 'pref-size', defaultValue: '16px', options: same('14px', '16px', '18px', '20px', '24px') },
  {
    elementId: 'pref-lineheight',
    storageKey: 'pref-lineheight',
    defaultValue: '1.6',
    options: [
      ['1.4', '1.4 (Compact)'],
      ['1.6', '1.6 (Default)'],
      ['1.8', '1.8 (Relaxed)'],
      ['2.0', '2.0 (Double)'],
    ],
  },
  {
    elementId: 'pref-theme',
    storageKey: 'pref-theme',
    defaultValue: 'dark',
    options: [
      ['dark', 'Dark (Default)'],
      ['light', 'Light'],
      ['sepia', 'Sepia'],
    ],
  },
  {
    elementId: 'pref-footer',
    storageKey: 'pref-footer',
    defaultValue: 'always',
    options: [
      ['always', 'Always Visible'],
      ['fade', 'Fade in on change'],
      ['hidden', 'Hidden'],
    ],
  },
  {
    elementId: 'pref-vim',
    storageKey: 'pref-vim',
    defaultValue: 'false',
    options: [
      ['false', 'Off'],
      ['true', 'On'],
    ],
  },
  {
    elementId: 'pref-anim',
    storageKey: 'mossquill_transformation_type',
    defaultValue: 'shimmer',
    options: [
      ['shimmer', 'Apple Shimmer'],
      ['jumble', 'Word Jumble'],
      ['blank', 'Blank & Write'],
    ],
  },
  {
    elementId: 'pref-adverb',
    storageKey: 'pref-adverb',
    defaultValue: 'line',
    options: [
      ['color', 'Text Color'],
      ['highlight', 'Highlight'],
      ['line', 'Underline'],
      ['off', 'Off'],
    ],
  },
  {
    elementId: 'pref-smart-punctuation',
    storageKey: 'pref-smart-punctuation',
    defaultValue: 'true',
    options: [
      ['true', 'On'],
      ['false', 'Off'],
    ],
  },
  {
    elementId: 'pref-read-rate',
    storageKey: 'pref-read-rate',
    defaultValue: '1.0',
    options: [
      ['0.8', '0.8×'],
      ['1.0', '1.0× (Default)'],
      ['1.2', '1.2×'],
      ['1.5', '1.5×'],
    ],
  },
  {
    elementId: 'pref-grammar',
    storageKey: 'pref-grammar',
    defaultValue: 'true',
    options: [
      ['true', 'On'],
      ['false', 'Off'],
    ],
  },
  { elementId: 'pref-dialect', storageKey: 'pref-dialect', defaultValue: 'American', options: same('American', 'British') },
  {
    elementId: 'pref-auto-update',
    storageKey: 'pref-auto-update',
    defaultValue: 'true',
    options: [
      ['true', 'On'],
      ['false', 'Off'],
    ],
  },
];

export function preferenceRow(elementId: string): PreferenceRow | undefined {
  return PREFERENCES.find((r) => r.elementId === elementId);
}

export function isPreferenceOption(row: PreferenceRow, value: string | null): value is string {
  return value !== null && row.options.some(([v]) => v === value);
}

export function storedPreference(storageKey: string): string {
  const row = PREFERENCES.find((r) => r.storageKey === storageKey);
  const stored = readStored(storageKey);
  if (!row) return stored ?? '';
  return isPreferenceOption(row, stored) ? stored : row.defaultValue;
}
