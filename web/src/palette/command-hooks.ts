import type { EditorView } from '@codemirror/view';
import type { Pane } from '../state/app-state';

// Commands of the catalogue whose work lives in other areas (help, updates,
// Quick Capture, Preferences, history, intelligence, AI, the window). Each
// area registers its functions; a command whose area is absent says so.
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

const registered: Partial<PaletteCommandHooks> = {};

export const paletteHooks: Readonly<Partial<PaletteCommandHooks>> = registered;

export function registerPaletteHooks(hooks: Partial<PaletteCommandHooks>): void {
  Object.assign(registered, hooks);
}
