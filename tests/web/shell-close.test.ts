import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { handleCloseRequest } from '../../web/src/shell/close-flow';
import { pageActionSlots } from '../../web/src/services/page-actions';
import { provideAll } from '../../web/src/foundation/registry';
import { shellMarkup } from '../../web/src/shell/markup';
import { clearAlertsForTests } from '../../web/src/foundation/status';
import { clearDiagnosticsForTests, diagnosticsSnapshot } from '../../web/src/foundation/diagnostics';

const calls: string[] = [];
let destroyRefusals = 0;
installBackend({
  async invoke(command) {
    calls.push(command);
    if (command === 'close_sounding_board_window') return false;
    if (command === 'plugin:window|destroy' && destroyRefusals > 0) {
      destroyRefusals -= 1;
      throw 'The window could not be closed.';
    }
    return null;
  },
});
const closeAllPanes = vi.fn(async () => {});
const restoreSession = vi.fn(async () => {});
provideAll(pageActionSlots, { closeAllPanes, restoreSession, isPendingConflictError: (e) => e === 'pending' });

beforeEach(() => {
  document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
  calls.length = 0;
  closeAllPanes.mockReset();
  closeAllPanes.mockImplementation(async () => {});
  restoreSession.mockClear();
  destroyRefusals = 0;
  clearAlertsForTests();
  clearDiagnosticsForTests();
});

describe('close request', () => {
  it('closes the detached window, saves every pane, then destroys the window', async () => {
    await handleCloseRequest();
    expect(closeAllPanes).toHaveBeenCalledTimes(1);
    expect(calls).toEqual(['close_sounding_board_window', 'plugin:window|destroy']);
  });

  it('keeps the window open with one alert when a save fails', async () => {
    closeAllPanes.mockRejectedValueOnce('Permission denied (os error 13)');
    await handleCloseRequest();
    expect(calls).not.toContain('plugin:window|destroy');
    // The panes that could not be saved were never closed.
    expect(restoreSession).not.toHaveBeenCalled();
    expect(document.getElementById('footer-alert-message')!.textContent).toBe(
      'Could not close mossquill: Permission denied (os error 13)',
    );
    expect(diagnosticsSnapshot().map((e) => e.code)).toEqual(['window_failed']);
    await handleCloseRequest();
    expect(calls.filter((c) => c === 'plugin:window|destroy')).toHaveLength(1);
  });

  it('opens the closed documents again when the window refuses to close', async () => {
    destroyRefusals = 1;
    await handleCloseRequest();
    expect(closeAllPanes).toHaveBeenCalledTimes(1);
    expect(restoreSession).toHaveBeenCalledTimes(1);
    expect(document.getElementById('footer-alert-message')!.textContent).toBe(
      'Could not close mossquill: The window could not be closed.',
    );
    expect(diagnosticsSnapshot().map((e) => e.code)).toEqual(['window_failed']);
    await handleCloseRequest();
    expect(calls.filter((c) => c === 'plugin:window|destroy')).toHaveLength(2);
    expect(restoreSession).toHaveBeenCalledTimes(1);
  });

  it('says nothing more when a save-conflict decision is pending', async () => {
    closeAllPanes.mockRejectedValueOnce('pending');
    await handleCloseRequest();
    expect(document.getElementById('footer-alert')!.hidden).toBe(true);
    expect(diagnosticsSnapshot()).toEqual([]);
  });
});
