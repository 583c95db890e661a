// web/src/editor: the CodeMirror editor of a pane: its extensions, keymap, theme, writing
// modes and proposals.

import { Compartment, type Extension } from '@codemirror/state';
import {
  EditorView, highlightActiveLine, keymap, placeholder, tooltips, type ViewUpdate,
} from '@codemirror/view';
import { history, historyKeymap, defaultKeymap } from '@codemirror/commands';
import { closeBrackets, closeBracketsKeymap, autocompletion } from '@codemirror/autocomplete';
import { search, searchKeymap } from '@codemirror/search';
import { syntaxHighlighting } from '@codemirror/language';
import { markdown, markdownKeymap, markdownLanguage } from '@codemirror/lang-markdown';
import { Emoji, Subscript, Superscript } from '@lezer/markdown';
import { unifiedMergeView } from '@codemirror/merge';
import { appState, readStored, type Pane } from '../state/app-state';
import { mutationFilter } from '../foundation/gate';
import { tableCellKeys } from '../aids/tables';
import { smartPunctuation } from '../aids/smart-punctuation';
import { frontMatterClosingInput } from '../aids/front-matter';
import { wikiLinkCompletion } from '../aids/wiki-links';
import { cleanModeMarks } from '../aids/clean-mode';
import { imagePasteHandler, imagePreviewField } from '../read/editor-images';
import { readAloudExtension } from '../progress/read-aloud';
import { editorDomHandlers } from './dom-handlers';
import { editorKeymap } from './keymap';
import { highlightStyle } from './highlight';
import { editorTheme } from './theme';
import { codeLanguages } from './code-languages';
import { footnoteSyntax } from './footnotes';
import { frontMatterSyntax } from './front-matter-syntax';
import { proposalField, proposalKeymap, proposalTooltips } from './proposals';
import { editorSeams } from './seams';
import { compareBar, comparedText } from './compare-bar';
import { slot, use } from '../foundation/registry';
import { markdownLanguageWhileShort } from './markdown-language';

const none: Extension = [];

// Vim mode is a large module that most writers never use, so it is loaded
// only once a pane is built with it on; a pane built before it has arrived
// takes it up a moment later, in the same place among its extensions.
type VimModule = typeof import('@replit/codemirror-vim');
let vimModule: VimModule | null = null;
let vimLoading: Promise<VimModule> | null = null;

function loadVim(): Promise<VimModule> {
  vimLoading ??= import('@replit/codemirror-vim').then(
    (loaded) => (vimModule = loaded),
    (failure: unknown) => {
      vimLoading = null;
      throw failure;
    },
  );
  return vimLoading;
}

function vimExtension(pane: Pane): Extension {
  if (vimModule) return vimModule.vim();
  const slot = new Compartment();
  loadVim().then(({ vim }) => {
    const view = pane.view;
    // Only the editor built with this slot, while Vim mode is still on.
    if (!view || pane.disposed || slot.get(view.state) === undefined || readStored('pref-vim') !== 'true') return;
    view.dispatch({ effects: slot.reconfigure(vim()) });
  }, (failure: unknown) => console.warn('Could not load Vim keybindings', failure));
  return slot.of(none);
}

/** The panes' handler of every editor update (autosave, word counts, the session). */
export const editorUpdateSlot = slot<(update: ViewUpdate, pane: Pane) => void>('editor.update');

function localChecksExtension(): Extension {
  return appState.localHighlighting ? editorSeams.localChecks() : none;
}

// Each editor's place for the local checks, so that switching them on or off
// reconfigures it in place instead of rebuilding the editor.
const localChecksPlaces = new WeakMap<Pane, Compartment>();

/** Puts the local checks in or out of the pane's editor, as local highlighting now says. */
export function refreshLocalChecks(pane: Pane): void {
  const place = localChecksPlaces.get(pane);
  if (pane.view && place) pane.view.dispatch({ effects: place.reconfigure(localChecksExtension()) });
}

// The ordered extension list of a pane's editor. Order matters for keys of
// equal precedence and for input handlers.
export function buildExtensions(pane: Pane): Extension[] {
  const localChecksPlace = new Compartment();
  localChecksPlaces.set(pane, localChecksPlace);
  const list: Extension[] = [
    mutationFilter,
    editorSeams.ghostTextField,
    editorSeams.ghostTextTab,
    tableCellKeys,
    history(),
    closeBrackets(),
    smartPunctuation,
    frontMatterClosingInput,
    autocompletion({ override: [wikiLinkCompletion(() => appState.documentList)] }),
    search({ top: true }),
    syntaxHighlighting(highlightStyle, { fallback: true }),
    cleanModeMarks,
    imagePreviewField,
    imagePasteHandler,
    keymap.of([...editorKeymap, ...closeBracketsKeymap, ...defaultKeymap, ...searchKeymap, ...historyKeymap,
      ...markdownKeymap]),
    markdownLanguageWhileShort(
      markdown({
        base: markdownLanguage,
        codeLanguages,
        extensions: [frontMatterSyntax, Subscript, Superscript, Emoji, footnoteSyntax],
      }),
      pane.content,
    ),
    placeholder('Moss quill.'),
    highlightActiveLine(),
    EditorView.updateListener.of((update) => use(editorUpdateSlot)(update, pane)),
    editorDomHandlers(pane),
    EditorView.lineWrapping,
    editorTheme,
    tooltips({ parent: document.body }),
    proposalKeymap,
    proposalField,
    proposalTooltips,
    editorSeams.inboxOutcomeListener,
    readAloudExtension,
  ];
  if (readStored('pref-vim') === 'true') list.push(vimExtension(pane));
  const original = comparedText(pane);
  if (original !== null) {
    list.push(unifiedMergeView({ original }), compareBar);
  }
  list.push(editorSeams.critiqueExtensions);
  list.push(localChecksPlace.of(localChecksExtension()));
  return list;
}
