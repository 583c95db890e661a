/*
 * The update flow: automatic and manual checks, the update dialog (#update-overlay) and
 * the installation, which closes the mutation gate, waits for running changes, saves
 * every document, downloads, saves again, takes the native update lock and installs.
 *
 * Exported API
 *   checkForUpdates(manual)          manual: the menu item; false: the automatic check
 *   scheduleAutoUpdateCheck(delay = 10000)  once per page load
 *   showUpdateDialog(update), closeUpdateDialog(), isUpdateDialogOpen()
 *   installUpdate(update)
 *   saveAllForUpdate(token)
 *   wireUpdateDialog()               called by the shell build
 *   updateStateForTests()
 * An offered version that is not newer than the running one is never offered or installed.
 */
import { appState, type Pane } from '../state/app-state';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { showStatus } from '../foundation/status';
import { closeOverlay, isOverlayOpen, openOverlay } from '../foundation/overlays';
import { acquireMutationGate, releaseMutationGate, waitForMutations, type UpdaterToken } from '../foundation/gate';
import { readStored } from '../state/app-state';
import { call, checkForUpdate, restartApp, type PlatformUpdate } from '../native/api';
import { reasonOf } from '../native/failure';
import { pageActions } from '../services/page-actions';
import { APP_VERSION, isNewerVersion } from './version';

const AUTO_CHECK_DELAY_MS = 10_000;
const DRAIN_MS = 10_000;

let checking = false;
let installing = false;
let offered: PlatformUpdate | null = null;
let autoScheduled = false;

export function updateStateForTests(): { checking: boolean; installing: boolean; offered: PlatformUpdate | null } {
  return { checking, installing, offered };
}

async function runningVersion(update: PlatformUpdate): Promise<string> {
  if (update.currentVersion !== undefined) return update.currentVersion;
  try {
    return await call('plugin:app|version');
  } catch {
    // the build's own version stands in
  }
  return APP_VERSION;
}

export async function checkForUpdates(manual: boolean): Promise<void> {
  if (installing) {
    if (manual) showStatus('An update is already installing.');
    return;
  }
  if (checking) {
    if (manual) showStatus('Already checking for updates…');
    return;
  }
  checking = true;
  if (manual) showStatus('Checking for updates…');
  let update: PlatformUpdate | null;
  try {
    update = await checkForUpdate();
    if (update && !isNewerVersion(update.version, await runningVersion(update))) {
      await update.close().catch(() => undefined);
      update = null;
    }
  } catch (error) {
    if (manual) {
      recordDiagnostic('update_failed', { errorClass: errorClassOf(error) });
      showStatus(`Could not check for updates: ${reasonOf(error)}`, true);
    }
    return;
  } finally {
    checking = false;
  }
  if (!update) {
    if (manual) showStatus('mossquill is up to date.');
    return;
  }
  if (offered && offered !== update) await offered.close().catch(() => undefined);
  offered = update;
  showStatus(`mossquill ${update.version} is available.`);
  showUpdateDialog(update);
}

export function scheduleAutoUpdateCheck(delay: number = AUTO_CHECK_DELAY_MS): void {
  if (autoScheduled) return;
  autoScheduled = true;
  setTimeout(() => {
    if (readStored('pref-auto-update') !== 'false') void checkForUpdates(false);
  }, delay);
}

export function isUpdateDialogOpen(): boolean {
  return isOverlayOpen(document.getElementById('update-overlay'));
}

export function showUpdateDialog(update: PlatformUpdate): void {
  const overlay = document.getElementById('update-overlay');
  if (!overlay) return;
  const title = document.getElementById('update-title');
  if (title) title.textContent = `mossquill ${update.version} is available`;
  const notes = document.getElementById('update-notes');
  if (notes) {
    const body = typeof update.body === 'string' ? update.body.trim() : '';
    notes.textContent = body === '' ? 'No release notes were provided.' : body;
  }
  // Shown again while open, it keeps the focus it is to give back.
  openOverlay(overlay, document.getElementById('update-install'));
}

export function closeUpdateDialog(): void {
  const overlay = document.getElementById('update-overlay');
  if (!overlay || !isOverlayOpen(overlay)) return;
  closeOverlay(overlay, undefined, null);
}

function livePanesWithDocuments(): Pane[] {
  return appState.panes.filter((p) => !p.disposed && p.file !== null);
}

function stillBusy(pane: Pane): boolean {
  return pane.dirty || pane.saveTimeout !== undefined;
}

export async function saveAllForUpdate(token: UpdaterToken): Promise<void> {
  await Promise.all(livePanesWithDocuments().map((pane) => pageActions.flushPaneWithToken(pane, token)));
  const busy = livePanesWithDocuments().find(stillBusy);
  if (busy) throw new Error(`${busy.file} has unsaved changes`);
  if (document.querySelector('.save-conflict-overlay')) throw new Error('A save conflict is waiting for a decision');
}

// The native side answers in whole sentences; the alert's own full stop follows.
function asClause(message: string): string {
  return message.endsWith('.') && !message.endsWith('..') ? message.slice(0, -1) : message;
}

function setUpdating(on: boolean): void {
  const badge = document.getElementById('footer-updating');
  if (badge) badge.hidden = !on;
}

export async function installUpdate(update: PlatformUpdate | null): Promise<void> {
  if (installing || !update) return;
  installing = true;
  closeUpdateDialog();
  setUpdating(true);
  let installed = false;
  try {
    // Refuse anything that is not a newer release before touching the documents.
    if (!isNewerVersion(update.version, await runningVersion(update))) {
      throw new Error(`version ${update.version} is not newer than the running version`);
    }
    const token = acquireMutationGate();
    await waitForMutations(DRAIN_MS);
    await saveAllForUpdate(token);
    await update.download();
    await saveAllForUpdate(token);
    await call('begin_update_lock');
    await update.install();
    installed = true;
    await restartApp();
  } catch (error) {
    await call('end_update_lock').catch(() => undefined);
    releaseMutationGate();
    setUpdating(false);
    installing = false;
    recordDiagnostic('update_failed', { errorClass: errorClassOf(error) });
    const message = asClause(reasonOf(error));
    showStatus(
      installed
        ? `The update is installed but mossquill could not restart: ${message}. Quit and reopen mossquill to finish.`
        : `The update was not installed: ${message}. Your documents are unchanged and editing is back on.`,
      true,
    );
  }
}

export function wireUpdateDialog(): void {
  document.getElementById('update-later')?.addEventListener('click', closeUpdateDialog);
  document.getElementById('update-install')?.addEventListener('click', () => void installUpdate(offered));
}
