/*
 * The main window's close request: close the detached Sounding Board, save and close every
 * pane, then destroy the window. Any failure keeps the window open with its panes.
 *
 * Exported API
 *   handleCloseRequest()     one run per close request (a second request while one runs is ignored)
 *   installCloseHandler()    listens for the shell's close request
 */
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { showStatus } from '../foundation/status';
import { soundingBoardController } from '../services/ai';
import { destroyMainWindow, onCloseRequested } from '../native/api';
import { reasonOf } from '../native/failure';
import { isPendingConflictError, pageActions } from '../services/page-actions';

let closing = false;

export async function handleCloseRequest(): Promise<void> {
  if (closing) return;
  closing = true;
  let panesClosed = false;
  try {
    await soundingBoardController.closeForShutdown();
    await pageActions.closeAllPanes();
    panesClosed = true;
    soundingBoardController.dispose();
    await destroyMainWindow();
  } catch (error) {
    soundingBoardController.cancelShutdown();
    if (!isPendingConflictError(error)) {
      recordDiagnostic('window_failed', { errorClass: errorClassOf(error) });
      showStatus(`Could not close mossquill: ${reasonOf(error)}`, true);
    }
    // The window stays, so its documents, saved and closed for it, open again
    // as the session recorded them just before.
    if (panesClosed) await pageActions.restoreSession();
  } finally {
    closing = false;
  }
}

export function installCloseHandler(): void {
  onCloseRequested(() => void handleCloseRequest()).catch(() => {
    console.warn('Could not listen for the window close request');
  });
}
