/*
 * web/src/services: what the page core and the areas that install into it give each other.
 *
 * The actions the shell, its keys, menu items and dialogs run but other page areas own
 * (panes, saving, editor, palette, progress, history, …). web/src/wiring.ts provides
 * each area's functions before the shell boots:
 *
 *   provideAll(pageActionSlots, { openPalette, closePalette, isPaletteOpen });
 *
 * Calling an action nobody provided throws an Error naming it ("page.openPalette").
 *
 * Exported API
 *   PageActions              every action; signatures below are the contract
 *   pageActionSlots          one slot per action
 *   pageActions              the provided actions (reading an unwired one throws)
 *   isPendingConflictError(error)  the saving module's "save-conflict decision pending" test
 */
import type { Pane } from '../state/app-state';
import type { UpdaterToken } from '../foundation/gate';
import { groupView, slotGroup, use } from '../foundation/registry';

export interface FlushResult {
  /** The history warning of the save, when it carried one (already shown as an alert). */
  historyWarning?: string | null;
}

export interface PageActions {
  // Panes and documents
  openNewDocumentDialog(target: 'active' | 'new'): void;
  openRenameDialog(): void;
  closeFileDialog(): void;
  initFileDialog(): void;
  mirrorActivePane(): unknown;
  closePane(id: string): Promise<unknown> | unknown;
  setActivePane(id: string): void;
  focusPane(pane: Pane): void;
  swapPanes(idA: string, idB: string): void;
  toggleZoom(): void;
  /** Saves and closes every pane; rejects with the first save error, panes left open. */
  closeAllPanes(): Promise<void>;
  openDocumentInPane(name: string, pane: Pane, isCurrent?: () => boolean): Promise<boolean | undefined>;
  refreshDocumentList(): Promise<void>;
  // Saving
  flushPane(pane: Pane): Promise<FlushResult | void>;
  flushPaneWithToken(pane: Pane, token: UpdaterToken): Promise<FlushResult | void>;
  isPendingConflictError(error: unknown): boolean;
  // Session
  restoreSession(): Promise<void>;
  cancelSessionRestore(): void;
  // Editor and modes
  toggleReadMode(pane: Pane): void;
  renderPane(pane: Pane): void;
  rebuildEditors(): void;
  toggleFocusMode(): void;
  setTypewriterPosition(position: number): void;
  toggleLocalHighlighting(): void;
  initLocalHighlighting(): void;
  // Palette
  openPalette(options?: { alongside?: boolean }): void;
  closePalette(): void;
  isPaletteOpen(): boolean;
  initPalette(): void;
  setChangeFolderAction(action: () => Promise<boolean | undefined>): void;
  // Progress, sprints, read aloud
  renderSprint(): void;
  restoreSprint(): void;
  isReadingAloud(pane: Pane | null): boolean;
  startReadingAloud(pane: Pane): void;
  stopReadingAloud(): boolean;
  fillReadVoices(select: HTMLSelectElement, stored: string): void;
  // Folder storage pages
  initVersionHistory(): void;
  openVersionHistory(): void;
  closeVersionHistory(): void;
  openRecentlyDeleted(): void;
  closeRecentlyDeleted(): void;
  listenForQuickCapture(): Promise<void>;
  startInboxPolling(): void;
}


export const pageActionSlots = slotGroup<PageActions>('page', {
  openNewDocumentDialog: true,
  openRenameDialog: true,
  closeFileDialog: true,
  initFileDialog: true,
  mirrorActivePane: true,
  closePane: true,
  setActivePane: true,
  focusPane: true,
  swapPanes: true,
  toggleZoom: true,
  closeAllPanes: true,
  openDocumentInPane: true,
  refreshDocumentList: true,
  flushPane: true,
  flushPaneWithToken: true,
  isPendingConflictError: true,
  restoreSession: true,
  cancelSessionRestore: true,
  toggleReadMode: true,
  renderPane: true,
  rebuildEditors: true,
  toggleFocusMode: true,
  setTypewriterPosition: true,
  toggleLocalHighlighting: true,
  initLocalHighlighting: true,
  openPalette: true,
  closePalette: true,
  isPaletteOpen: true,
  initPalette: true,
  setChangeFolderAction: true,
  renderSprint: true,
  restoreSprint: true,
  isReadingAloud: true,
  startReadingAloud: true,
  stopReadingAloud: true,
  fillReadVoices: true,
  initVersionHistory: true,
  openVersionHistory: true,
  closeVersionHistory: true,
  openRecentlyDeleted: true,
  closeRecentlyDeleted: true,
  listenForQuickCapture: true,
  startInboxPolling: true,
});

export const pageActions: Readonly<PageActions> = groupView(pageActionSlots);

export function isPendingConflictError(error: unknown): boolean {
  const test = use(pageActionSlots.isPendingConflictError);
  try {
    return test(error) === true;
  } catch {
    return false;
  }
}
