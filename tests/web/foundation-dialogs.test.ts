// Every dialog of the page opens and closes through the overlay manager: while it is
// open the manager lists it, and closing it gives the focus back to where it was.
import { beforeEach, describe, expect, it } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { setDocumentList } from '../../web/src/state/app-state';
import { openOverlays } from '../../web/src/foundation/overlays';
import { closePalette, openPalette } from '../../web/src/palette/palette';
import { closePreferences, openPreferences } from '../../web/src/prefs/preferences';
import { closeVersionHistory, openVersionHistory } from '../../web/src/history/version-history';
import { closeRecentlyDeleted, openRecentlyDeleted } from '../../web/src/deleted/recently-deleted';
import { closeKeyboardReference, openKeyboardReference } from '../../web/src/help/keyboard-reference';
import { closeProblemReport, openProblemReport } from '../../web/src/help/problem-report';
import { closeUpdateDialog, showUpdateDialog } from '../../web/src/help/updates';
import { dismissOnboarding, showOnboarding } from '../../web/src/shell/onboarding';
import { closeFileDialog, openNewDocumentDialog, openRenameDialog } from '../../web/src/panes/file-dialog';
import { closeWorkspacePanel, openWorkspacePanel } from '../../web/src/intelligence/workspace-panels';
import { askWholeNumber } from '../../web/src/progress/number-dialog';
import { askSaveConflict } from '../../web/src/panes/save-conflict-dialog';
import { closeQuickCapture, openQuickCapture } from '../../web/src/capture/quick-capture';
import { openReplaceInWorkspace, replaceServiceSlots } from '../../web/src/services/replace';
import { closeReplaceDialog, isReplaceDialogOpen, openReplaceDialog } from '../../web/src/replace/replace-dialog';
import { provideAll } from '../../web/src/foundation/registry';
import { openCompileDialog } from '../../web/src/services/compile';
import { closeCompilation } from '../../web/src/compile/compile-dialog';
import { installCompilation } from '../../web/src/compile/install';
import { freshShell, overrides, settle, writeOnDisk } from './panes-fixture';

installCompilation();
provideAll(replaceServiceSlots, { openReplaceInWorkspace: openReplaceDialog, isReplaceDialogOpen });

const click = (selector: string) => document.querySelector<HTMLElement>(selector)!.click();

interface DialogCase {
  name: string;
  overlay: string;
  open: () => unknown;
  close: () => unknown;
  // The first-run card hands the writer to the editor rather than back.
  focusAfter?: 'editor';
}

const DIALOGS: DialogCase[] = [
  { name: 'Command palette', overlay: '#palette-overlay', open: () => openPalette(), close: closePalette },
  { name: 'Preferences', overlay: '#settings-overlay', open: openPreferences, close: closePreferences },
  { name: 'Version history', overlay: '#history-overlay', open: openVersionHistory, close: closeVersionHistory },
  { name: 'Recently Deleted', overlay: '#recently-deleted-overlay', open: openRecentlyDeleted, close: closeRecentlyDeleted },
  { name: 'Keyboard reference', overlay: '#help-overlay', open: openKeyboardReference, close: closeKeyboardReference },
  { name: 'Report a Problem', overlay: '#report-overlay', open: openProblemReport, close: closeProblemReport },
  {
    name: 'Update available',
    overlay: '#update-overlay',
    open: () => showUpdateDialog({ version: '9.9.9', body: 'Notes.' } as Parameters<typeof showUpdateDialog>[0]),
    close: closeUpdateDialog,
  },
  { name: 'First-run card', overlay: '#onboarding-overlay', open: showOnboarding, close: dismissOnboarding, focusAfter: 'editor' },
  { name: 'New document', overlay: '#file-dialog-overlay', open: () => openNewDocumentDialog(), close: closeFileDialog },
  { name: 'Rename document', overlay: '#file-dialog-overlay', open: openRenameDialog, close: closeFileDialog },
  { name: 'Workspace panel', overlay: '#workspace-panel-overlay', open: () => openWorkspacePanel('Mentions', 'chapter.md'), close: closeWorkspacePanel },
  {
    name: 'Whole number question',
    overlay: '.number-dialog-overlay',
    open: () => void askWholeNumber({ title: 'Daily goal', label: 'Words', min: 1, max: 100, initial: 5, submitLabel: 'Set' }),
    close: () => click('.number-dialog-overlay .settings-actions button'),
  },
  {
    name: 'Save conflict',
    overlay: '.save-conflict-overlay',
    open: () => void askSaveConflict('chapter.md'),
    close: () => click('.save-conflict-overlay [data-resolution="reload"]'),
  },
  { name: 'Quick Capture', overlay: '#quick-capture-overlay', open: openQuickCapture, close: closeQuickCapture },
  { name: 'Replace in Workspace', overlay: '.replace-overlay', open: openReplaceInWorkspace, close: closeReplaceDialog },
  { name: 'Compile', overlay: '.compilation-overlay', open: openCompileDialog, close: closeCompilation },
];

beforeEach(async () => {
  freshShell();
  overrides.set('list_history', () => []);
  overrides.set('list_deleted_files', () => [{ id: 't1', originalName: 'old.md', deletedAt: 1_700_000_000 }]);
  overrides.set('read_compilation_manifest', () => null);
  overrides.set('read_workspace_data', () => ({ present: false, content: null, revision: null, problem: null }));
  writeOnDisk('chapter.md', 'Once upon a time.');
  setDocumentList(['chapter.md']);
  expect(await openDocumentInPane('chapter.md', createPane()!)).toBe(true);
});

describe('every dialog goes through the overlay manager', () => {
  it.each(DIALOGS)('$name', async (dialog) => {
    // A control outside the editor, so that giving the focus back is not the editor's own fallback.
    const start = document.createElement('button');
    start.textContent = 'Start here';
    document.querySelector('footer.app-footer')!.appendChild(start);
    start.focus();
    expect(openOverlays()).toEqual([]);

    dialog.open();
    await settle(30);
    const overlay = document.querySelector<HTMLElement>(dialog.overlay)!;
    expect(openOverlays()).toEqual([overlay]);
    expect(overlay.getAttribute('aria-hidden')).toBe('false');
    expect(overlay.contains(document.activeElement)).toBe(true);

    dialog.close();
    await settle(30);
    expect(openOverlays()).toEqual([]);
    if (dialog.focusAfter === 'editor') expect(document.activeElement?.closest('.cm-editor')).not.toBeNull();
    else expect(document.activeElement).toBe(start);
  });
});
