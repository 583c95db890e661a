/*
 * What the shell and Preferences use of the grammar and spelling services. The grammar
 * area completes them through provideGrammarServices; the folder's personal
 * dictionary is web/src/checks/personal-dictionary.ts.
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
import {
  dictionaryForExport,
  loadPersonalDictionary as loadFolderDictionary,
  type DictionaryExport,
  type DictionaryExportNote,
} from '../checks/personal-dictionary';

export type { DictionaryExport, DictionaryExportNote };

export interface GrammarServices {
  loadPersonalDictionary(): Promise<void>;
  rescheduleGrammarChecks(): void;
  personalDictionaryForExport(generation: number): Promise<DictionaryExport>;
}

// The folder's personal dictionary is always the writing checks' own; the
// grammar area adds its re-check when it registers.
const fallback: GrammarServices = {
  loadPersonalDictionary: loadFolderDictionary,
  rescheduleGrammarChecks(): void {},
  personalDictionaryForExport: dictionaryForExport,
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
