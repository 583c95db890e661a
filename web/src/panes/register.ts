/*
 * Hands the page core (panes, saving, editor, palette, progress, read aloud
 * and the session) to the shell. main.ts evaluates every area's register.ts
 * before the shell boots.
 */
import { activePane, appState } from '../state/app-state';
import { setDailyProgressSource } from '../foundation/footer';
import { showStatus } from '../foundation/status';
import { openExternalUrl } from '../native/api';
import { registerPageActions } from '../shell/page-actions';
import { openPreferences, selectPreferencesTab } from '../prefs/preferences';
import { openKeyboardReference } from '../help/keyboard-reference';
import { openProblemReport } from '../help/problem-report';
import { checkForUpdates } from '../help/updates';
import { printPage } from '../shell/menu-actions';
import { toggleSoundingBoard, toggleStructuralReview } from '../services/ai';
import { renderAll, renderPane, setRenderHooks } from '../editor/render-pane';
import { setEditorPaneHooks } from '../editor/dom-handlers';
import { setMirrorAction } from '../editor/keymap';
import { provideGrammarHooks } from '../editor/seams';
import {
  flipReadMode, initLocalHighlighting, setTypewriterPosition, toggleFocusMode, toggleLocalHighlighting,
} from '../editor/modes';
import { closePalette, initPalette, isPaletteOpen, openPalette, setChangeFolderAction } from '../palette/palette';
import { registerPaletteHooks } from '../palette/command-hooks';
import { getDailyGoal, todayNetWords } from '../progress/daily-progress';
import { renderSprintFooter, restoreSprint } from '../progress/writing-sprint';
import { fillVoiceOptions, isReadingAloud, stopReadAloud, toggleReadAloud } from '../progress/read-aloud';
import { cancelSessionRestore, restoreSession, setSessionPaneOps } from '../session/session';
import { announceContextChange } from './context';
import {
  closeAllPanes, closePane, createPane, destroyPane, focusPane, mirrorActivePane, setActivePane, swapPanes,
  syncReferenceScroll, toggleZoom, updatePaneGrid,
} from './panes';
import { openDocumentInPane, refreshDocumentList } from './documents';
import { closeFileDialog, initFileDialog, openNewDocumentDialog, openRenameDialog } from './file-dialog';
import { flushPane, flushPaneWithToken, isSaveConflictPending } from './saving';

setSessionPaneOps({
  createPane,
  openDocumentInPane,
  destroyPane,
  updatePaneGrid,
  setActivePane,
  focusPane,
  announceContextChange,
});
setEditorPaneHooks({ setActivePane, syncReferenceScroll });
setRenderHooks({ setActivePane, focusPane, openExternal: (address) => openExternalUrl(address) });
setMirrorAction(() => void mirrorActivePane());
setDailyProgressSource(() => ({ goal: getDailyGoal(), today: todayNetWords() }));

provideGrammarHooks({
  paneFor: (view) => {
    const pane = appState.panes.find((p) => p.view === view);
    return pane && !pane.disposed && !pane.closing ? { id: pane.id, file: pane.file } : null;
  },
  notify: (text) => showStatus(text),
});

registerPaletteHooks({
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

registerPageActions({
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
