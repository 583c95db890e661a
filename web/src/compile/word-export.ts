/*
 * Export Document as Word: the active pane's document alone as a Word manuscript, with
 * the title and manuscript details the Compile dialog saved. It never writes the saved
 * choices.
 *
 * Exported API
 *   exportPaneAsWord(dir, generation, pane)   offers the document's own name; reports the
 *                                             written path as a notice kept until dismissed
 *   isWordExportRunning()
 */
import { appState, type Pane } from '../state/app-state';
import { call } from '../native/api';
import { reasonOf } from '../native/failure';
import { runMutation } from '../foundation/gate';
import { showNotice, showStatus } from '../foundation/status';
import { flushPane, isSaveConflictPending } from '../panes/saving';
import { recordExportFailure } from '../services/compile';
import { workspaceData } from './data-file';
import { emptyDetails, isTitleValid, parseManuscriptDetails, type ManuscriptDetails } from './choices';

let running = false;

export function isWordExportRunning(): boolean {
  return running;
}

function folderName(dir: string): string {
  return dir.split(/[/\\]/).filter((part) => part !== '').at(-1) ?? 'Manuscript';
}

async function savedTitleAndDetails(dir: string, fallbackTitle: string): Promise<{ title: string; details: ManuscriptDetails; note: string }> {
  try {
    const read = await workspaceData.read(dir, 'compile.json');
    if (!read.present) return { title: fallbackTitle, details: emptyDetails(), note: '' };
    if (read.content === null) throw new Error('unreadable');
    const stored = JSON.parse(read.content) as Record<string, unknown>;
    const details = parseManuscriptDetails(stored.manuscript);
    return { title: isTitleValid(stored.title) ? stored.title : fallbackTitle, details, note: '' };
  } catch {
    const path = workspaceData.dataPath(dir, 'compile.json');
    return {
      title: fallbackTitle,
      details: emptyDetails(),
      note: ` Saved manuscript details at ${path} could not be read; defaults were used.`,
    };
  }
}

export async function exportPaneAsWord(dir: string, generation: number, pane: Pane): Promise<void> {
  if (running || pane.file === null) return;
  const name = pane.file;
  const guard = () => {
    if (appState.workspaceDir !== dir || appState.workspaceGeneration !== generation) {
      throw new Error('The workspace changed during export.');
    }
  };
  running = true;
  try {
    const { title, details, note } = await savedTitleAndDetails(dir, folderName(dir));
    guard();
    await flushPane(pane);
    guard();
    const prepared = await call('prepare_compilation', { dir, title, documents: [name] });
    guard();
    const result = await runMutation(() =>
      call('export_compilation', {
        dir, title, documents: [name], format: 'docx', content: prepared.content, metadata: details, scope: 'document',
      }),
    );
    // Where the file went stays on screen until dismissed, as the Compile dialog keeps
    // its result; a transient line would be lost behind any alert already shown.
    if (result.cancelled) showStatus('Word export cancelled.' + note);
    else showNotice(`Exported ${name} as Word to ${result.path}.` + note);
  } catch (failure) {
    if (isSaveConflictPending(failure)) {
      showStatus('Resolve the save conflict, then export again.');
      return;
    }
    recordExportFailure(failure);
    showStatus(`Word export failed: ${reasonOf(failure)}`, true);
  } finally {
    running = false;
  }
}
