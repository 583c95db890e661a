// A writing folder in memory behind the page bridge, and a fresh shell for
// each test of the page core.
import './editor-dom-stubs';
import { afterAll, vi } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { shellMarkup } from '../../web/src/shell/markup';
import { appState, setActivePaneId, setDocumentList, setPanes, setRecentFiles, setWorkspace } from '../../web/src/state/app-state';
import { clearAlertsForTests, relevantAlerts } from '../../web/src/foundation/status';
import { releaseMutationGate } from '../../web/src/foundation/gate';
import { wirePageCore } from '../../web/src/wiring';
import { isWired, provide, type Slot } from '../../web/src/foundation/registry';
import { editorSeamSlots, type EditorSeams } from '../../web/src/editor/seams';

wirePageCore();

// The editor parts of the areas a test file does not wire itself (AI assistance, the
// inbox, the writing checks) stand idle, so its editors build as the page's do.
const idle = () => undefined;
const idleEditorParts: EditorSeams = {
  ghostTextField: [],
  ghostTextTab: [],
  clearGhostText: idle,
  abortGhostText: idle,
  startUnblocker: idle,
  isReviewOpenFor: () => false,
  critiqueExtensions: [],
  critiqueMarksChanged: () => false,
  refreshReviewList: idle,
  refreshReviewScope: idle,
  closeReviewFor: idle,
  showReviewFor: idle,
  hideReviewPanel: idle,
  inboxOutcomeListener: [],
  localChecks: () => [],
  loadSpellingDictionary: async () => undefined,
  refreshSpelling: idle,
  addWordAtCaret: () => false,
};

function idleUnwiredEditorParts(): void {
  for (const key of Object.keys(editorSeamSlots) as (keyof EditorSeams)[]) {
    const part = editorSeamSlots[key] as Slot<unknown>;
    if (!isWired(part)) provide(part, idleEditorParts[key]);
  }
}

// Editors in jsdom are slow to build on a loaded machine; the default of five
// seconds is too close.
vi.setConfig({ testTimeout: 20_000 });

export interface Call {
  command: string;
  args: unknown;
}

export const disk = new Map<string, { content: string; revision: string }>();
export const calls: Call[] = [];
let revisionCounter = 0;

export function nextRevision(): string {
  revisionCounter += 1;
  return `rev-${revisionCounter}`;
}

export function writeOnDisk(name: string, content: string): string {
  const revision = nextRevision();
  disk.set(name, { content, revision });
  return revision;
}

type Handler = (args: any) => unknown;
export const overrides = new Map<string, Handler>();

const commands: Record<string, Handler> = {
  get_files: () => [...disk.keys()].sort(),
  load_file_with_revision: ({ name }) => {
    const file = disk.get(name);
    if (!file) throw `The document ${name} was not found`;
    return { content: file.content, revision: file.revision };
  },
  save_file_with_revision: ({ name, content, expectedRevision, force }) => {
    const current = disk.get(name)?.revision ?? null;
    if (!force && current !== expectedRevision) {
      return { saved: false, conflict: true, revision: current, historyWarning: null };
    }
    const revision = writeOnDisk(name, content);
    return { saved: true, conflict: false, revision, historyWarning: null };
  },
  rename_file: ({ oldName, newName }) => {
    const file = disk.get(oldName);
    if (!file) throw 'The document was not found';
    disk.delete(oldName);
    disk.set(newName, file);
    return null;
  },
  set_current_workspace: () => null,
  search_files: () => [],
};

installBackend({
  async invoke(command, args) {
    calls.push({ command, args });
    const handler = overrides.get(command) ?? commands[command];
    if (!handler) return null;
    return handler(args);
  },
});

export function callsOf(command: string): Call[] {
  return calls.filter((c) => c.command === command);
}

export const FOLDER = '/home/writer/novel';

// The last test's panes are retired too, before the file's page goes away.
afterAll(() => retirePanes());

function retirePanes(): void {
  for (const p of appState.panes) {
    if (p.saveTimeout) clearTimeout(p.saveTimeout);
    p.disposed = true;
    p.view?.destroy();
  }
  setPanes([]);
}

export function freshShell(): void {
  idleUnwiredEditorParts();
  // Panes of the previous test must not save or report after it ended.
  retirePanes();
  setActivePaneId(null);
  document.body.innerHTML = `<div id="app">${shellMarkup()}</div>`;
  localStorage.clear();
  clearAlertsForTests();
  releaseMutationGate();
  disk.clear();
  calls.length = 0;
  overrides.clear();
  setWorkspace(FOLDER);
  setDocumentList([]);
  setRecentFiles([]);
}

export function alertTexts(): string[] {
  return relevantAlerts().map((a) => a.message);
}

export function statusText(): string {
  return document.getElementById('footer-status')?.textContent ?? '';
}

// Lets queued promise callbacks run (works with fake timers too).
export async function settle(rounds = 10): Promise<void> {
  for (let i = 0; i < rounds; i++) await Promise.resolve();
}

export { vi };
