// The grammar services for tests that build no editors: the folder's personal
// dictionary as the page wires it; nothing to check again or to mark again.
import { isWired, provide, provideAll } from '../../web/src/foundation/registry';
import { grammarServiceSlots } from '../../web/src/services/grammar';
import { dictionaryForExport, loadPersonalDictionary, spellingRefresherSlot } from '../../web/src/checks/personal-dictionary';

export function wireFolderDictionary(): void {
  if (!isWired(spellingRefresherSlot)) provide(spellingRefresherSlot, () => undefined);
  if (isWired(grammarServiceSlots.loadPersonalDictionary)) return;
  provideAll(grammarServiceSlots, {
    loadPersonalDictionary,
    personalDictionaryForExport: dictionaryForExport,
    rescheduleGrammarChecks: () => undefined,
  });
}
