/*
 * Hands the writing checks (spelling, adverbs, grammar underlines and the
 * personal dictionary) to the editor and the shell.
 */
import type { Extension } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { registerEditorSeams } from '../editor/seams';
import { provideGrammarServices } from '../services/grammar';
import { showStatus } from '../foundation/status';
import { appState } from '../state/app-state';
import { adverbExtensions } from './adverbs';
import { configureGrammarChecks, grammarExtensions, recheckAllGrammar } from './grammar-underlines';
import {
  addPersonalWord,
  dictionaryForExport,
  isPersonalWord,
  loadPersonalDictionary,
  setSpellingRefresher,
} from './personal-dictionary';
import { addWordAtCursor, loadSpellingDictionary, refreshSpelling, setWritingCheckHooks, spellingExtensions } from './spelling';

/** Spelling field and plugin, adverb field and plugin, then the grammar extensions. */
export function writingCheckExtensions(): Extension {
  return [spellingExtensions(), adverbExtensions(), grammarExtensions()];
}

function refreshAllSpelling(): void {
  for (const pane of appState.panes)
    if (pane.view && !pane.disposed) pane.view.dispatch({ effects: refreshSpelling.of(null) });
}

setWritingCheckHooks(isPersonalWord, (word) => addPersonalWord(word, (text) => showStatus(text)), (text) => showStatus(text));
setSpellingRefresher(refreshAllSpelling);

registerEditorSeams({
  localChecks: writingCheckExtensions,
  loadSpellingDictionary,
  refreshSpelling: (view: EditorView) => view.dispatch({ effects: refreshSpelling.of(null) }),
  addWordAtCaret: addWordAtCursor,
  setGrammarHooks: configureGrammarChecks,
});

provideGrammarServices({
  loadPersonalDictionary,
  rescheduleGrammarChecks: recheckAllGrammar,
  personalDictionaryForExport: dictionaryForExport,
});
