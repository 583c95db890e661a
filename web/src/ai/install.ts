/*
 * web/src/ai: AI assistance: the client, ghost text, the palette's questions, the Sounding
 * Board and Structural Review.
 *
 * Hands the AI area to the page: the services the shell and Preferences call, the editor
 * parts (ghost text, critique marks), the palette's AI mode and its board commands.
 * wiring.ts runs installAi() once.
 */
import { aiServiceSlots } from '../services/ai';
import { editorSeamSlots } from '../editor/seams';
import { paletteAiSlot } from '../palette/palette';
import { paletteHookSlots } from '../palette/command-hooks';
import { provide, provideAll } from '../foundation/registry';
import { loadAiConfig } from './client';
import { abortGhostText, clearGhostText, ghostTextField, ghostTextTab, startUnblocker } from './ghost-text';
import { paletteQuestion } from './palette-question';
import { applyAiSettings, findLocalModels, refreshKeyField, removeSavedKey, saveAndTestAi } from './settings';
import {
  detachSoundingBoard, installSoundingBoard, showSoundingBoardPanel, soundingBoardLifecycle, toggleSoundingBoard,
} from './sounding-board-panel';
import {
  closeFocusedReviewPanel, closeReviewFor, isReviewOpenFor, closeReviewPanel, critiqueExtensions, critiqueMarksChanged, hideReviewPanel,
  refreshReviewContext, renderCritiqueList, resetStructuralReview, runStructuralReview, showReviewFor, toggleStructuralReview,
} from './structural-review';

export function installAi(): void {
  provideAll(aiServiceSlots, {
    loadAiConfig,
    saveAiSettings: applyAiSettings,
    refreshAiKeyField: refreshKeyField,
    testAiSettings: saveAndTestAi,
    findLocalAi: findLocalModels,
    forgetAiKey: removeSavedKey,
    soundingBoardController: soundingBoardLifecycle,
    toggleSoundingBoard: () => void toggleSoundingBoard(),
    showEmbeddedSoundingBoard: showSoundingBoardPanel,
    toggleStructuralReview,
    closeStructuralReview: closeReviewPanel,
    runStructuralReview: (pane) => void runStructuralReview(pane),
    refreshReviewScope: refreshReviewContext,
    closeFocusedReviewPanel,
    resetStructuralReview,
  });
  provideAll(editorSeamSlots, {
    ghostTextField,
    ghostTextTab,
    clearGhostText,
    abortGhostText,
    startUnblocker: (pane, position) => void startUnblocker(pane, position),
    isReviewOpenFor,
    critiqueExtensions,
    critiqueMarksChanged,
    refreshReviewList: renderCritiqueList,
    refreshReviewScope: refreshReviewContext,
    closeReviewFor,
    showReviewFor,
    hideReviewPanel,
  });
  provide(paletteAiSlot, paletteQuestion);
  provideAll(paletteHookSlots, { detachSoundingBoard: () => void detachSoundingBoard() });
  installSoundingBoard();
}
