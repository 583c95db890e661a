/*
 * What the shell and Preferences use of the grammar and spelling services, provided by
 * the writing checks through grammarServiceSlots; the folder's personal dictionary is
 * web/src/checks/personal-dictionary.ts.
 *
 * Exported API
 *   loadPersonalDictionary()              -> Promise<void>, never rejects (shell build)
 *   rescheduleGrammarChecks()             after Preferences are saved
 *   personalDictionaryForExport(generation) -> Promise<{note, words?}>, never rejects
 *   DictionaryExportNote                  "included" | "included-not-yet-saved" |
 *                                         "omitted-no-folder" | "omitted-folder-changed" |
 *                                         "omitted-invalid"
 *   grammarServiceSlots                   the writing checks' implementation
 */
import type { DictionaryExport, DictionaryExportNote } from '../checks/personal-dictionary';
import { groupView, slotGroup } from '../foundation/registry';

export type { DictionaryExport, DictionaryExportNote };

export interface GrammarServices {
  loadPersonalDictionary(): Promise<void>;
  rescheduleGrammarChecks(): void;
  personalDictionaryForExport(generation: number): Promise<DictionaryExport>;
}

export const grammarServiceSlots = slotGroup<GrammarServices>('grammarServices', {
  loadPersonalDictionary: true,
  rescheduleGrammarChecks: true,
  personalDictionaryForExport: true,
});
const services = groupView(grammarServiceSlots);

// Each implementation is taken before the call, so an unwired one throws here
// instead of passing for a failed load or reschedule.
export function loadPersonalDictionary(): Promise<void> {
  const load = services.loadPersonalDictionary;
  return load().catch(() => undefined);
}

export function rescheduleGrammarChecks(): void {
  const reschedule = services.rescheduleGrammarChecks;
  try {
    reschedule();
  } catch {
    // A failed reschedule leaves the next check to its own timer.
  }
}

export function personalDictionaryForExport(generation: number): Promise<DictionaryExport> {
  const forExport = services.personalDictionaryForExport;
  return forExport(generation).catch(() => ({ note: 'omitted-invalid' as const }));
}
