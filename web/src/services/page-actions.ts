/*
 * web/src/services: what the page core and the areas that install into it give each other.
 *
 * The actions the shell, its keys, menu items and dialogs run but other page areas own
 * (panes, saving, editor, palette, progress, history, …). web/src/wiring.ts registers
 * each area's functions before the shell boots:
 *
 *   registerPageActions({ openPalette, closePalette, isPaletteOpen });
 *
 * An action nobody registered is skipped (the menu item or key then does nothing), so
 * the shell works with any subset.
 *
 * Exported API
 *   PageActions              every hook, all optional; signatures below are the contract
 *   pageActions              the registered hooks (read-only use)
 *   registerPageActions(partial)
 *   isPendingConflictError(error)  the saving module's "save-conflict decision pending" test
 */
import type { Pane } from '../state/app-state';
import type { UpdaterToken } from '../foundation/gate';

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

const registered: Partial<PageActions> = {};

export const pageActions: Readonly<Partial<PageActions>> = registered;

export function registerPageActions(actions: Partial<PageActions>): void {
  Object.assign(registered, actions);
}

export function isPendingConflictError(error: unknown): boolean {
  try {
    return registered.isPendingConflictError?.(error) === true;
  } catch {
    return false;
  }
}
