import type { EditorView } from '@codemirror/view';
import type { Pane } from '../state/app-state';
import { groupView, isWired, slotGroup, use, type Slot } from '../foundation/registry';

// Commands of the catalogue whose work lives in other areas (help, updates,
// Quick Capture, Preferences, history, intelligence, AI, the window), provided
// by web/src/wiring.ts; running one nobody provided throws with its name.
export interface PaletteCommandHooks {
  openKeyboardReference(): void;
  openProblemReport(): void;
  checkForUpdates(manual: boolean): void;
  openQuickCapture(): void;
  showQuickCaptureStatus(): void;
  isAlwaysOnTop(): Promise<boolean>;
  setAlwaysOnTop(on: boolean): Promise<void>;
  print(): void;
  openExternal(address: string): Promise<void>;
  openPreferences(): void;
  selectPreferencesTab(tab: string): void;
  openVersionHistory(): void;
  openRecentlyDeleted(): void;
  moveActiveToRecentlyDeleted(): void;
  showBacklinks(): void;
  showEntityRolodex(): void;
  showIssueAtCaret(view: EditorView): boolean;
  nextIssue(view: EditorView): boolean;
  previousIssue(view: EditorView): boolean;
  toggleStructuralReview(pane: Pane): void;
  toggleSoundingBoard(): void;
  detachSoundingBoard(): void;
  diffWithLastSave(): void;
}

export const paletteHookSlots = slotGroup<PaletteCommandHooks>('palette', {
  openKeyboardReference: true,
  openProblemReport: true,
  checkForUpdates: true,
  openQuickCapture: true,
  showQuickCaptureStatus: true,
  isAlwaysOnTop: true,
  setAlwaysOnTop: true,
  print: true,
  openExternal: true,
  openPreferences: true,
  selectPreferencesTab: true,
  openVersionHistory: true,
  openRecentlyDeleted: true,
  moveActiveToRecentlyDeleted: true,
  showBacklinks: true,
  showEntityRolodex: true,
  showIssueAtCaret: true,
  nextIssue: true,
  previousIssue: true,
  toggleStructuralReview: true,
  toggleSoundingBoard: true,
  detachSoundingBoard: true,
  diffWithLastSave: true,
});

export const paletteHooks: Readonly<PaletteCommandHooks> = groupView(paletteHookSlots);

/**
 * The hook, or null when this build has no such area (a build without AI assistance or
 * Replace in Workspace): the catalogue then says the command is not available.
 */
export function optionalPaletteHook<K extends keyof PaletteCommandHooks>(name: K): PaletteCommandHooks[K] | null {
  const target = paletteHookSlots[name] as Slot<PaletteCommandHooks[K]>;
  return isWired(target) ? use(target) : null;
}
