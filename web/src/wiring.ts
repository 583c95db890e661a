/*
 * Hands each area's actions, hooks and editor parts to the areas that use them, so that
 * no area imports one above it: the shell's keys and menu reach the page core through
 * the page actions, the palette's commands through its hooks, the editor takes the
 * writing checks and the inbox as extensions. main.ts runs wirePage() once before the
 * shell boots; a test runs the parts it needs.
 */
import type { Extension } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { appState, activePane } from './state/app-state';
import { showStatus } from './foundation/status';
import { dailyProgressSlot } from './footer/footer';
import { openExternalUrl, isAlwaysOnTop, setAlwaysOnTop } from './native/api';
import { provide, provideAll } from './foundation/registry';
import { pageActionSlots } from './services/page-actions';
import { grammarServiceSlots } from './services/grammar';
import { toggleSoundingBoard, toggleStructuralReview } from './services/ai';
import { editorSeamSlots } from './editor/seams';
import { editorUpdateSlot } from './editor/extensions';
import { renderAll, renderHookSlots, renderPane } from './editor/render-pane';
import { editorPaneHookSlots } from './editor/dom-handlers';
import { mirrorActionSlot } from './editor/keymap';
import {
  flipReadMode, initLocalHighlighting, setTypewriterPosition, toggleFocusMode, toggleLocalHighlighting,
} from './editor/modes';
import { adverbExtensions } from './checks/adverbs';
import {
  goToIssue, grammarExtensions, grammarHookSlots, recheckAllGrammar, showIssueAtCursor,
} from './checks/grammar-underlines';
import {
  addPersonalWord, dictionaryForExport, isPersonalWord, loadPersonalDictionary, spellingRefresherSlot,
} from './checks/personal-dictionary';
import {
  addWordAtCursor, loadSpellingDictionary, refreshSpelling, spellingExtensions, writingCheckHookSlots,
} from './checks/spelling';
import { getDailyGoal, todayNetWords } from './progress/daily-progress';
import { renderSprintFooter, restoreSprint } from './progress/writing-sprint';
import { fillVoiceOptions, isReadingAloud, stopReadAloud, toggleReadAloud } from './progress/read-aloud';
import { cancelSessionRestore, restoreSession, sessionPaneOpSlots } from './session/session';
import { announceContextChange } from './panes/context';
import { onEditorUpdate } from './panes/editor-update';
import {
  closeAllPanes, closePane, createPane, destroyPane, focusPane, mirrorActivePane, setActivePane, swapPanes,
  paneDropSlot, syncReferenceScroll, toggleZoom, updatePaneGrid,
} from './panes/panes';
import { handlePaneDrop } from './panes/drop-import';
import { documentOpenedSlot, openDocumentInPane, refreshDocumentList } from './panes/documents';
import { closeFileDialog, initFileDialog, openNewDocumentDialog, openRenameDialog } from './panes/file-dialog';
import { flushPane, flushPaneWithToken, isSaveConflictPending } from './panes/saving';
import { paletteHookSlots } from './palette/command-hooks';
import { closePalette, initPalette, isPaletteOpen, openPalette, setChangeFolderAction } from './palette/palette';
import { listenForQuickCapture, openQuickCapture, showQuickCaptureStatus } from './capture/quick-capture';
import { closeRecentlyDeleted, moveActiveToRecentlyDeleted, openRecentlyDeleted } from './deleted/recently-deleted';
import {
  closeVersionHistory, diffWithLastSave, endComparisonOf, initVersionHistory, openVersionHistory,
} from './history/version-history';
import { comparisonEndSlot } from './editor/compare-bar';
import { shellBuilderSlot } from './workspace/folder';
import { buildShell } from './shell/boot';
import { inboxOutcomeListener, startInboxPolling } from './inbox/sondrel-inbox';
import { openPreferences, selectPreferencesTab } from './prefs/preferences';
import { openKeyboardReference } from './help/keyboard-reference';
import { openProblemReport } from './help/problem-report';
import { checkForUpdates } from './help/updates';
import { menuGuardSlot, printPage } from './shell/menu-actions';
import { menuItemAllowed } from './shell/keys';
import { installAi } from './ai/install';
import { installCompilation } from './compile/install';
import { wikiLinkResolvedSlot } from './services/intelligence';
import { replaceServiceSlots } from './services/replace';
import { closeWorkspacePanel, installWorkspacePanels, showBacklinks, showEntityRolodex } from './intelligence/workspace-panels';
import { isReplaceDialogOpen, openReplaceDialog } from './replace/replace-dialog';

/** Quick Capture: the boot-time listener for the shell, its commands for the palette. */
export function wireQuickCapture(): void {
  provideAll(pageActionSlots, { listenForQuickCapture });
  provideAll(paletteHookSlots, { openQuickCapture, showQuickCaptureStatus: () => void showQuickCaptureStatus() });
}

/** Spelling field and plugin, adverb field and plugin, then the grammar extensions. */
function writingCheckExtensions(): Extension {
  return [spellingExtensions(), adverbExtensions(), grammarExtensions()];
}

function refreshAllSpelling(): void {
  for (const pane of appState.panes)
    if (pane.view && !pane.disposed) pane.view.dispatch({ effects: refreshSpelling.of(null) });
}

/** The writing checks (spelling, adverbs, grammar underlines, personal dictionary) for the editor and the shell. */
export function wireWritingChecks(): void {
  provideAll(writingCheckHookSlots, {
    isPersonalWord,
    addPersonalWord: (word) => addPersonalWord(word, (text) => showStatus(text)),
    notify: (text) => showStatus(text),
  });
  provide(spellingRefresherSlot, refreshAllSpelling);
  provideAll(editorSeamSlots, {
    localChecks: writingCheckExtensions,
    loadSpellingDictionary,
    refreshSpelling: (view: EditorView) => view.dispatch({ effects: refreshSpelling.of(null) }),
    addWordAtCaret: addWordAtCursor,
  });
  provideAll(grammarServiceSlots, {
    loadPersonalDictionary,
    rescheduleGrammarChecks: recheckAllGrammar,
    personalDictionaryForExport: dictionaryForExport,
  });
  provideAll(paletteHookSlots, {
    showIssueAtCaret: showIssueAtCursor,
    nextIssue: (view) => goToIssue(view, 1),
    previousIssue: (view) => goToIssue(view, -1),
  });
}

/** Recently Deleted: the menu item, Close button and Escape of the shell, its palette commands. */
export function wireRecentlyDeleted(): void {
  provideAll(pageActionSlots, { openRecentlyDeleted, closeRecentlyDeleted });
  provideAll(paletteHookSlots, {
    openRecentlyDeleted,
    moveActiveToRecentlyDeleted: () => void moveActiveToRecentlyDeleted(),
  });
}

/** Version History: the menu item, Mod+Shift+Y and Escape of the shell, its palette commands. */
export function wireVersionHistory(): void {
  provideAll(pageActionSlots, { initVersionHistory, openVersionHistory, closeVersionHistory });
  provide(comparisonEndSlot, endComparisonOf);
  provideAll(paletteHookSlots, { openVersionHistory, diffWithLastSave: () => void diffWithLastSave() });
}

/** The proposal inbox: polling from boot, and the outcome listener of the editors. */
export function wireProposalInbox(): void {
  provideAll(pageActionSlots, { startInboxPolling });
  provideAll(editorSeamSlots, { inboxOutcomeListener });
}

/** The page core (panes, saving, editor, palette, progress, read aloud, the session) for the shell. */
export function wirePageCore(): void {
  provide(editorUpdateSlot, onEditorUpdate);
  provide(documentOpenedSlot, closePalette);
  provide(paneDropSlot, handlePaneDrop);
  provideAll(sessionPaneOpSlots, {
    createPane,
    openDocumentInPane,
    destroyPane,
    updatePaneGrid,
    setActivePane,
    focusPane,
    announceContextChange,
  });
  provideAll(editorPaneHookSlots, { setActivePane, syncReferenceScroll });
  provideAll(renderHookSlots, { setActivePane, focusPane, openExternal: (address) => openExternalUrl(address) });
  provide(mirrorActionSlot, () => void mirrorActivePane());
  provide(menuGuardSlot, menuItemAllowed);
  provide(shellBuilderSlot, buildShell);
  provide(dailyProgressSlot, () => ({ goal: getDailyGoal(), today: todayNetWords() }));

  provideAll(grammarHookSlots, {
    paneFor: (view) => {
      const pane = appState.panes.find((p) => p.view === view);
      return pane && !pane.disposed && !pane.closing ? { id: pane.id, file: pane.file } : null;
    },
    notify: (text) => showStatus(text),
  });

  provideAll(paletteHookSlots, {
    openKeyboardReference,
    openProblemReport: () => void openProblemReport(),
    checkForUpdates: (manual) => void checkForUpdates(manual),
    openPreferences: () => void openPreferences(),
    selectPreferencesTab,
    print: printPage,
    openExternal: (address) => openExternalUrl(address),
    toggleSoundingBoard,
    toggleStructuralReview,
  });

  provideAll(pageActionSlots, {
    openNewDocumentDialog: (target) => openNewDocumentDialog(target === 'new'),
    openRenameDialog,
    closeFileDialog,
    initFileDialog,
    mirrorActivePane,
    closePane,
    setActivePane,
    focusPane,
    swapPanes,
    toggleZoom,
    closeAllPanes,
    openDocumentInPane,
    refreshDocumentList,
    flushPane: async (pane) => ({ historyWarning: await flushPane(pane) }),
    flushPaneWithToken: async (pane, token) => ({ historyWarning: await flushPaneWithToken(pane, token) }),
    isPendingConflictError: isSaveConflictPending,
    restoreSession,
    cancelSessionRestore,
    toggleReadMode: flipReadMode,
    renderPane: (pane) => renderPane(pane),
    rebuildEditors: () => renderAll(true),
    toggleFocusMode,
    setTypewriterPosition,
    toggleLocalHighlighting,
    initLocalHighlighting,
    openPalette: (options) => openPalette('', options?.alongside === true),
    closePalette,
    isPaletteOpen,
    initPalette,
    setChangeFolderAction,
    renderSprint: () => renderSprintFooter(),
    restoreSprint: () => restoreSprint(),
    isReadingAloud: (pane) => isReadingAloud(pane?.id ?? null),
    startReadingAloud: (pane) => {
      if (activePane() === pane && !isReadingAloud(pane.id)) toggleReadAloud();
    },
    stopReadingAloud: () => (isReadingAloud() ? stopReadAloud() : false),
    fillReadVoices: fillVoiceOptions,
  });
}

/** Backlinks and the Entity Rolodex: the palette's commands, the panel's Escape, and wiki-link navigation closing it. */
export function wireWorkspaceIntelligence(): void {
  provideAll(paletteHookSlots, { showBacklinks: () => void showBacklinks(), showEntityRolodex: () => void showEntityRolodex() });
  provide(wikiLinkResolvedSlot, closeWorkspacePanel);
  installWorkspacePanels();
}

/** Replace in Workspace: the dialog behind the palette entry, the menu item and Mod+Shift+H. */
export function wireReplaceInWorkspace(): void {
  provideAll(replaceServiceSlots, { openReplaceInWorkspace: openReplaceDialog, isReplaceDialogOpen });
}

/** The window's own settings the palette's catalogue reaches. */
export function wireWindowSettings(): void {
  provideAll(paletteHookSlots, { isAlwaysOnTop, setAlwaysOnTop });
}

/** AI assistance: its services for the shell and Preferences, its editor parts, the palette's AI mode. */
export function wireAi(): void {
  installAi();
}

/** Compilation and export: the Compile dialog and Export Document as Word behind the palette's entries. */
export function wireCompilation(): void {
  installCompilation();
}

/** Every area, in the order the page has always wired them. */
export function wirePage(): void {
  wireQuickCapture();
  wireWritingChecks();
  wireRecentlyDeleted();
  wireVersionHistory();
  wireProposalInbox();
  wirePageCore();
  wireWindowSettings();
  wireAi();
  wireCompilation();
  wireWorkspaceIntelligence();
  wireReplaceInWorkspace();
}
