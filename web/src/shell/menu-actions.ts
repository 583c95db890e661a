/*
 * What each native menu item does ("mossquill:menu" carries the item id) and the actions
 * shared with the global keys.
 *
 * Exported API
 *   MENU_ACTIONS           id -> action (an unknown id is ignored)
 *   runMenuAction(id)
 *   listenForMenu()        registers the "mossquill:menu" listener (once)
 *   listenForPrintFailures()   a print the native side could not write is reported (once)
 *   toggleReadModeOfActivePane(), cycleTypewriter(), printPage()
 */
import { activePane, appState } from '../state/app-state';
import { addPersistentMessage, showStatus } from '../foundation/status';
import { openPreferences } from '../prefs/preferences';
import { openKeyboardReference } from '../help/keyboard-reference';
import { openProblemReport } from '../help/problem-report';
import { checkForUpdates } from '../help/updates';
import { changeWritingFolder } from '../workspace/folder';
import { call, listen } from '../native/api';
import { reasonOf } from '../native/failure';
import { pageActions } from '../services/page-actions';
import { openReplaceInWorkspace } from '../services/replace';
import { slot, UnwiredSlotError, use } from '../foundation/registry';

export function toggleReadModeOfActivePane(): void {
  const pane = activePane();
  if (!pane) return;
  pageActions.toggleReadMode(pane);
  showStatus(pane.preview ? 'Read Mode: ON' : 'Read Mode: OFF');
}

export function cycleTypewriter(): void {
  pageActions.setTypewriterPosition((appState.typewriterPosition + 1) % 4);
}

// The native side runs the print dialog: it paints the pages on white, which
// the page alone cannot do under the web view's black background.
export function printPage(): void {
  call('plugin:webview|print').catch((failure) => addPersistentMessage(`Could not print: ${reasonOf(failure)}`));
}

let printFailuresHeard = false;

// The print command answers once the dialog is under way; a print or PDF
// that then cannot be written arrives as "mossquill:print-failed" with the reason.
export async function listenForPrintFailures(): Promise<void> {
  if (printFailuresHeard) return;
  printFailuresHeard = true;
  await listen('mossquill:print-failed', (payload) => addPersistentMessage(`Could not print: ${reasonOf(payload)}`));
}

function readAloud(): void {
  const pane = activePane();
  if (pageActions.isReadingAloud(pane)) pageActions.stopReadingAloud();
  else if (pane) pageActions.startReadingAloud(pane);
}

function stopReading(): void {
  const stopped = pageActions.stopReadingAloud();
  if (stopped !== true) showStatus('Nothing is being read aloud.');
}

export const MENU_ACTIONS: ReadonlyMap<string, () => unknown> = new Map<string, () => unknown>([
  ['new_file', () => pageActions.openNewDocumentDialog('active')],
  ['rename_file', () => pageActions.openRenameDialog()],
  ['open_file', () => pageActions.openPalette()],
  ['open_file_alongside', () => pageActions.openPalette({ alongside: true })],
  ['new_file_alongside', () => pageActions.openNewDocumentDialog('new')],
  ['mirror', () => pageActions.mirrorActivePane()],
  ['recently_deleted', () => pageActions.openRecentlyDeleted()],
  ['change_workspace', () => changeWritingFolder()],
  ['print', printPage],
  ['palette', () => pageActions.openPalette()],
  ['read_mode', toggleReadModeOfActivePane],
  ['focus_mode', () => pageActions.toggleFocusMode()],
  ['typewriter', cycleTypewriter],
  ['history', () => pageActions.openVersionHistory()],
  ['replace_in_workspace', () => openReplaceInWorkspace()],
  ['preferences', () => openPreferences()],
  ['keyboard_reference', openKeyboardReference],
  ['read_aloud', readAloud],
  ['stop_reading', stopReading],
  ['report_problem', () => openProblemReport()],
  ['check_updates', () => checkForUpdates(true)],
]);

/** Whether a modal layer above the page would swallow this menu item's action. */
export type MenuGuard = (id: string) => boolean;
export const menuGuardSlot = slot<MenuGuard>('menu.guard');

export function runMenuAction(id: unknown): void {
  if (typeof id !== 'string') return;
  const action = MENU_ACTIONS.get(id);
  if (!action || !use(menuGuardSlot)(id)) return;
  // The owning module reports its own failures; a missing wiring is none of them.
  const passWiringFaults = (failure: unknown): void => {
    if (failure instanceof UnwiredSlotError) throw failure;
  };
  try {
    const result = action();
    if (result instanceof Promise) result.catch(passWiringFaults);
  } catch (failure) {
    passWiringFaults(failure);
  }
}

let listening = false;

export async function listenForMenu(): Promise<void> {
  if (listening) return;
  listening = true;
  await listen('mossquill:menu', (payload) => runMenuAction(payload));
}
