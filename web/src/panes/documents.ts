import {
  activePane, appState, knownRevision, rememberRevision, setDocumentList, setRecentFiles, type Pane,
} from '../state/app-state';
import { call } from '../native/api';
import { runMutation } from '../foundation/gate';
import { refreshFooter } from '../footer/footer';
import { showStatus } from '../foundation/status';
import { slot, use } from '../foundation/registry';
import { renderPane } from '../editor/render-pane';
import { saveSession } from '../session/session';
import { announceContextChange } from './context';
import { createDocument, endCompare, flushPane, isSaveConflictPending, loadDocument } from './saving';
import { closePanesOfDocument, reopenPanes } from './panes';
import { reasonOf } from '../native/failure';
import { countDocumentWords } from '../aids/front-matter';

// Run once a document has opened in a pane (the palette closes itself).
export const documentOpenedSlot = slot<() => void>('documents.opened');

export const MAX_RECENT = 10;

export async function refreshDocumentList(): Promise<void> {
  const dir = appState.workspaceDir;
  if (!dir) return;
  const generation = appState.workspaceGeneration;
  try {
    const names = await call('get_files', { dir });
    if (appState.workspaceDir !== dir || appState.workspaceGeneration !== generation) return;
    setDocumentList(names);
    refreshFooter();
  } catch (failure) {
    console.error('Failed to fetch files', failure);
  }
}

function rememberRecent(name: string): void {
  const list = [name, ...appState.recentFiles.filter((n) => n !== name)].slice(0, MAX_RECENT);
  setRecentFiles(list);
  try {
    localStorage.setItem('recent_' + appState.workspaceDir, JSON.stringify(list));
  } catch (failure) {
    console.error('Could not save recent files', failure);
  }
}

export async function openDocumentInPane(
  name: string,
  pane: Pane,
  isCurrent: () => boolean = () => true,
): Promise<boolean | undefined> {
  const dir = appState.workspaceDir;
  if (!dir) return undefined;
  const generation = appState.workspaceGeneration;
  const stale = () => pane.closing || pane.disposed || appState.workspaceDir !== dir
    || appState.workspaceGeneration !== generation || !isCurrent();
  try {
    await flushPane(pane);
    let loaded = await loadDocument(name, dir);
    const cached = knownRevision(name);
    if (cached !== null && cached !== loaded.revision) loaded = await loadDocument(name, dir);
    if (stale()) return undefined;
    // A comparison belongs to the document it was opened on.
    endCompare(pane);
    pane.file = name;
    pane.content = loaded.content ?? '';
    pane.revision = loaded.revision;
    pane.wordCount = countDocumentWords(pane.content);
    pane.dirty = false;
    rememberRevision(name, loaded.revision);
    renderPane(pane, true);
    if (appState.activePaneId === pane.id) refreshFooter();
    rememberRecent(name);
    use(documentOpenedSlot)();
    saveSession();
    announceContextChange();
    return true;
  } catch (failure) {
    if (stale() || isSaveConflictPending(failure)) return undefined;
    showStatus(`Failed to open ${name}: ${reasonOf(failure)}`);
    return undefined;
  }
}

// Shows a document just written to disk in the pane.
export function showCreatedDocument(pane: Pane, name: string, content: string, revision: string): void {
  pane.file = name;
  pane.revision = revision;
  pane.content = content;
  pane.wordCount = countDocumentWords(content);
  pane.preview = false;
  pane.dirty = false;
  endCompare(pane);
  rememberRevision(name, revision);
}

export async function createDocumentInPane(pane: Pane, name: string, content = ''): Promise<void> {
  const dir = appState.workspaceDir;
  if (!dir) throw new Error('No workspace is open');
  const changed = () => pane.closing || pane.disposed || appState.workspaceDir !== dir;
  await flushPane(pane);
  if (changed()) throw new Error('The workspace changed');
  const result = await createDocument(name, content, dir);
  if (changed()) throw new Error('The workspace changed');
  showCreatedDocument(pane, name, content, result.revision as string);
  if (!appState.documentList.includes(name)) setDocumentList([...appState.documentList, name]);
  renderPane(pane, true);
  announceContextChange();
  if (appState.activePaneId === pane.id) refreshFooter();
  saveSession();
}

export async function renameDocument(oldName: string, requested: string): Promise<boolean> {
  const dir = appState.workspaceDir;
  if (!dir || requested === '' || requested === oldName) return false;
  const generation = appState.workspaceGeneration;
  const newName = requested.endsWith('.md') ? requested : requested + '.md';
  if (appState.documentList.includes(newName)) {
    showStatus('File already exists!');
    return false;
  }
  const changed = () => appState.workspaceDir !== dir || appState.workspaceGeneration !== generation;
  const showing = appState.panes.filter((p) => !p.disposed && p.file === oldName);
  let closed: Pane[] = [];
  try {
    await Promise.all(showing.map((p) => flushPane(p)));
    if (changed()) throw new Error('The workspace changed');
    closed = await closePanesOfDocument(oldName);
    await runMutation(() => call('rename_file', { dir, oldName, newName }));
  } catch (failure) {
    if (changed()) return false;
    reopenPanes(closed);
    if (!isSaveConflictPending(failure)) showStatus(`Rename failed: ${reasonOf(failure)}`);
    return false;
  }
  if (changed()) return false;
  const stillListed = closed.filter((p) => !p.disposed && appState.panes.includes(p));
  for (const p of stillListed) p.file = newName;
  reopenPanes(stillListed);
  setDocumentList([...appState.documentList.filter((n) => n !== oldName), newName]);
  saveSession();
  refreshFooter();
  announceContextChange();
  showStatus(`Renamed to ${newName}`);
  return true;
}

export function activeDocument(): string | null {
  return activePane()?.file ?? null;
}
