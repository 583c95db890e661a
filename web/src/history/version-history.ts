/*
 * web/src/history: the Version History panel.
 *
 * Version History: the panel that lists the saved versions of the active document, sets
 * named checkpoints, compares a version with the editor text and restores a version as a
 * new document; and "Diff: Compare to Last Save".
 *
 * The panel belongs to one pane, view, document object, folder and folder generation from
 * the moment it opens: any of them changing makes every later answer void and every
 * action say so, until the writer reopens the panel.
 *
 * Exported API
 *   initVersionHistory()        wires the checkpoint controls (the shell calls it once per build)
 *   openVersionHistory()        opens the panel for the active document
 *   closeVersionHistory()
 *   diffWithLastSave()          toggles the comparison with the document as last saved
 *   endComparison(pane)         leaves a comparison ("Done comparing", Escape), caret kept
 *   endComparisonOf(view)       the same for the editor view showing the comparison bar
 *   suggestRestoreName(name, documents)
 */
import type { EditorView } from '@codemirror/view';
import type { Text } from '@codemirror/state';
import {
  activePane, appState, formatUnixTime, setDocumentList, type Pane,
} from '../state/app-state';
import { call } from '../native/api';
import type { HistoryEntry } from '../native/commands';
import { runMutation } from '../foundation/gate';
import { closeOverlay, isOverlayOpen, openOverlay } from '../foundation/overlays';
import { recordDiagnostic } from '../foundation/diagnostics';
import { refreshFooter } from '../footer/footer';
import { showStatus } from '../foundation/status';
import { el, historyEntry } from '../foundation/element';
import { renderPane } from '../editor/render-pane';
import { compareWith, isComparing, stopComparing } from '../editor/compare-bar';
import { endCompareInPlace, flushPane, isSaveConflictPending } from '../panes/saving';
import { checkDocumentName } from '../panes/names';
import { paneContentIs } from '../panes/pane-record';
import { reasonOf } from '../native/failure';
import { saveSession } from '../session/session';

interface HistoryContext {
  pane: Pane;
  view: EditorView | null;
  doc: Text | null;
  content: string;
  dir: string;
  name: string;
  generation: number;
}

const CHANGED = 'The document or workspace changed. Close History and reopen it for the current document.';
const RESTORE_CHANGED = 'The document or workspace changed. Close History and reopen it.';

let historyContext: HistoryContext | null = null;
let historyLoadToken = 0;
let restoreForm: HTMLFormElement | null = null;
let checkpointBusy = false;
const lastSaveDiffTokens = new WeakMap<Pane, symbol>();

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T | null;

function overlay(): HTMLElement | null {
  return byId('history-overlay');
}

function isCurrent(context: HistoryContext | null): context is HistoryContext {
  if (!context || context !== historyContext) return false;
  if (appState.workspaceDir !== context.dir || appState.workspaceGeneration !== context.generation) return false;
  const pane = context.pane;
  if (activePane() !== pane || pane.disposed || pane.closing) return false;
  if (pane.file !== context.name || pane.view !== context.view) return false;
  if ((context.view?.state.doc ?? null) !== context.doc || !paneContentIs(pane, context.content)) return false;
  return overlay()?.classList.contains('active') === true;
}

function showError(text: string): void {
  const line = byId('history-error');
  if (!line) return;
  line.textContent = text;
  line.hidden = text === '';
}

// An action on a stale context says so while the panel still belongs to it.
function stillUsable(context: HistoryContext | null): context is HistoryContext {
  if (isCurrent(context)) return true;
  if (context && context === historyContext) showError(CHANGED);
  return false;
}

function placeholder(text: string, kind: 'empty' | 'error'): HTMLElement {
  return el('div', { class: `palette-item ${kind}`, text });
}

function entryButton(text: string, action: string, id: string, click: () => void): HTMLButtonElement {
  return el('button', { attrs: { type: 'button', 'data-history-action': action, 'data-id': id }, text, on: { click } });
}

function entryRow(entry: HistoryEntry): HTMLElement {
  return historyEntry(
    entry.name ? entry.name : formatUnixTime(entry.timestamp),
    entry.kind === 'named' ? 'Named checkpoint' : 'Automatic save',
    entryButton('Compare', 'preview', entry.id, () => void compareVersion(entry.id)),
    entryButton('Restore as copy', 'restore-copy', entry.id, () => openRestore(entry.id)),
  );
}

async function loadList(dir: string, name: string, generation: number, token: number): Promise<void> {
  const list = byId('history-list');
  if (!list) return;
  list.replaceChildren(placeholder('Loading…', 'empty'));
  const stillWanted = () => token === historyLoadToken && appState.workspaceDir === dir
    && appState.workspaceGeneration === generation && overlay()?.classList.contains('active') === true;
  try {
    const entries = await call('list_history', { dir, name });
    if (!stillWanted()) return;
    if (entries.length === 0) {
      list.replaceChildren(placeholder('No saved versions yet.', 'empty'));
      return;
    }
    list.replaceChildren(...entries.map(entryRow));
    list.querySelector<HTMLButtonElement>('button')?.focus();
  } catch (failure) {
    if (!stillWanted()) return;
    list.replaceChildren(placeholder('Error: ' + reasonOf(failure), 'error'));
  }
}

function reloadList(context: HistoryContext): void {
  historyLoadToken += 1;
  void loadList(context.dir, context.name, context.generation, historyLoadToken);
}

function removeRestoreForm(): void {
  restoreForm?.remove();
  restoreForm = null;
}

export function openVersionHistory(): void {
  const pane = activePane();
  const box = overlay();
  if (!pane || pane.file === null || pane.disposed || pane.closing || appState.workspaceDir === '' || !box) {
    showStatus('Open a file to see its version history.');
    return;
  }
  removeRestoreForm();
  historyContext = {
    pane,
    view: pane.view,
    doc: pane.view?.state.doc ?? null,
    content: pane.content,
    dir: appState.workspaceDir,
    name: pane.file,
    generation: appState.workspaceGeneration,
  };
  const subtitle = byId('history-subtitle');
  if (subtitle) subtitle.textContent = pane.file;
  showError('');
  openOverlay(box, byId('history-checkpoint-name'));
  reloadList(historyContext);
}

export function closeVersionHistory(): void {
  historyLoadToken += 1;
  historyContext = null;
  removeRestoreForm();
  const box = overlay();
  if (!box || !isOverlayOpen(box)) return;
  closeOverlay(box, undefined, () => {
    const pane = activePane();
    if (pane && !pane.preview && !pane.disposed) pane.view?.focus();
  });
}

export async function createCheckpoint(): Promise<void> {
  if (checkpointBusy || restoreForm) return;
  const context = historyContext;
  if (!stillUsable(context)) return;
  const input = byId<HTMLInputElement>('history-checkpoint-name');
  const label = (input?.value ?? '').trim();
  if (label === '') {
    showError('Enter a checkpoint name.');
    input?.focus();
    return;
  }
  showError('');
  checkpointBusy = true;
  try {
    // The checkpoint holds what the writer sees, unsaved text included.
    await flushPane(context.pane);
    if (!stillUsable(context)) return;
    await runMutation(() => call('create_history_checkpoint', { dir: context.dir, name: context.name, label }));
    if (!stillUsable(context)) return;
    if (input) input.value = '';
    showStatus('Created checkpoint \u201c' + label + '\u201d.');
    reloadList(context);
  } catch (failure) {
    if (isCurrent(context) && !isSaveConflictPending(failure)) showError(reasonOf(failure));
  } finally {
    checkpointBusy = false;
  }
}

async function compareVersion(commitId: string): Promise<void> {
  if (!commitId || restoreForm) return;
  const context = historyContext;
  if (!stillUsable(context)) return;
  try {
    const reply = await call('read_version', { dir: context.dir, name: context.name, commitId });
    if (!stillUsable(context)) return;
    const pane = context.pane;
    compareWith(pane, reply);
    renderPane(pane, true);
    refreshFooter();
    closeVersionHistory();
    showStatus('Comparing the selected version with the current document.');
  } catch (failure) {
    if (isCurrent(context)) showError('Compare failed: ' + reasonOf(failure));
  }
}

export function suggestRestoreName(name: string, documents: readonly string[]): string {
  const base = name.replace(/\.md$/i, '');
  const taken = new Set(documents.map((d) => d.toLowerCase()));
  let candidate = base + '-restored.md';
  for (let n = 2; taken.has(candidate.toLowerCase()); n++) candidate = `${base}-restored-${n}.md`;
  return candidate;
}

function restoreFormMarkup(form: HTMLFormElement): {
  input: HTMLInputElement; error: HTMLElement; submit: HTMLButtonElement; cancel: HTMLButtonElement;
} {
  form.id = 'history-restore-form';
  form.className = 'settings-field';
  form.setAttribute('aria-label', 'Restore checkpoint as a new document');
  const input = el('input', {
    attrs: {
      type: 'text',
      id: 'history-restore-name',
      autocomplete: 'off',
      required: true,
      'aria-describedby': 'history-restore-description history-restore-error',
    },
  });
  const error = el('p', { class: 'settings-error', attrs: { id: 'history-restore-error', role: 'alert', hidden: true } });
  const submit = el('button', {
    class: 'action-button',
    attrs: { type: 'submit', id: 'history-restore-submit' },
    text: 'Restore copy',
  });
  const cancel = el('button', { class: 'action-button', attrs: { type: 'button', id: 'history-restore-cancel' }, text: 'Cancel' });
  form.append(
    el('label', { attrs: { for: 'history-restore-name' }, text: 'New Markdown filename' }),
    input,
    el('p', {
      attrs: { id: 'history-restore-description' },
      text: 'The selected checkpoint is copied into a new file. The original document stays unchanged.',
    }),
    error,
    submit,
    cancel,
  );
  return { input, error, submit, cancel };
}

function openRestore(commitId: string): void {
  if (!commitId || restoreForm) return;
  const context = historyContext;
  if (!stillUsable(context)) return;
  const list = byId('history-list');
  if (!list) return;
  const form = document.createElement('form');
  const { input, error, submit, cancel } = restoreFormMarkup(form);
  restoreForm = form;
  list.before(form);
  input.value = suggestRestoreName(context.name, appState.documentList);
  input.focus();
  input.select();

  let running = false;
  const setError = (text: string) => {
    error.textContent = text;
    error.hidden = text === '';
  };
  const cancelForm = () => {
    if (running || restoreForm !== form) return;
    removeRestoreForm();
    byId('history-list')?.querySelector<HTMLButtonElement>('button')?.focus();
  };
  cancel.addEventListener('click', cancelForm);
  form.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    // Escape ends the form only, not the panel.
    event.preventDefault();
    event.stopPropagation();
    cancelForm();
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (running) return;
    if (restoreForm !== form || !isCurrent(context)) {
      setError(RESTORE_CHANGED);
      submit.disabled = true;
      return;
    }
    const checked = checkDocumentName(input.value);
    if ('error' in checked) {
      setError(checked.error);
      input.focus();
      return;
    }
    const newName = checked.name;
    const lower = newName.toLowerCase();
    if (lower === context.name.toLowerCase() || appState.documentList.some((d) => d.toLowerCase() === lower)) {
      setError('A file with that name already exists. Choose a new name.');
      input.focus();
      return;
    }
    running = true;
    input.disabled = true;
    submit.disabled = true;
    cancel.disabled = true;
    setError('');
    void (async () => {
      try {
        const reply = await runMutation(() => call('restore_version_as_copy', {
          dir: context.dir, name: context.name, commitId, newName,
        }));
        if (restoreForm !== form || !isCurrent(context)) return;
        if (!appState.documentList.includes(newName)) setDocumentList([...appState.documentList, newName]);
        closeVersionHistory();
        const warning = reply.historyWarning;
        if (warning) {
          recordDiagnostic('history_unavailable');
          showStatus(`Restored ${newName}, but version history is unavailable: ${warning}`, true);
        } else {
          showStatus(`Restored as ${newName}.`);
        }
      } catch (failure) {
        if (restoreForm === form && isCurrent(context)) setError('Restore failed: ' + reasonOf(failure));
      } finally {
        running = false;
        if (restoreForm === form) {
          input.disabled = false;
          cancel.disabled = false;
          const current = isCurrent(context);
          submit.disabled = !current;
          if (!current) setError(RESTORE_CHANGED);
        }
      }
    })();
  });
}

export function initVersionHistory(): void {
  byId('history-checkpoint-create')?.addEventListener('click', () => void createCheckpoint());
  byId('history-checkpoint-name')?.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    void createCheckpoint();
  });
}

function isDiffTarget(pane: Pane | null): pane is Pane & { file: string; view: EditorView } {
  return !!pane && pane.file !== null && !!pane.view && !pane.preview && !pane.closing && !pane.disposed;
}

export async function diffWithLastSave(): Promise<void> {
  const pane = activePane();
  if (!isDiffTarget(pane) || appState.workspaceDir === '') return;
  const token = Symbol('last-save-diff');
  lastSaveDiffTokens.set(pane, token);
  const { view, file: name } = pane;
  const doc = view.state.doc;
  const dir = appState.workspaceDir;
  const generation = appState.workspaceGeneration;
  const valid = () => lastSaveDiffTokens.get(pane) === token && appState.panes.includes(pane)
    && activePane() === pane && isDiffTarget(pane) && pane.file === name && pane.view === view
    && view.state.doc === doc && appState.workspaceDir === dir && appState.workspaceGeneration === generation;

  if (isComparing(pane)) {
    stopComparing(pane);
  } else {
    try {
      const reply = await call('load_file', { dir, name });
      if (!valid()) return;
      compareWith(pane, reply);
    } catch {
      recordDiagnostic('load_failed');
      if (valid()) showStatus('Could not load the last save. The comparison was not opened; your draft is unchanged.', true);
      return;
    }
  }
  pane.view?.destroy();
  (pane as Pane).view = null;
  renderPane(pane);
  refreshFooter();
  showStatus(isComparing(pane) ? 'Diff Mode: ON' : 'Diff Mode: OFF');
  saveSession();
}

/** Leaves the pane's comparison for the plain editor, with the caret and the scroll where they were. */
export function endComparison(pane: Pane): void {
  if (pane.disposed || pane.closing || !isComparing(pane)) return;
  endCompareInPlace(pane);
  refreshFooter();
  showStatus('Diff Mode: OFF');
  saveSession();
}

/** The comparison bar's "Done comparing" and Escape, for the editor showing it. */
export function endComparisonOf(view: EditorView): void {
  const pane = appState.panes.find((p) => p.view === view);
  if (pane) endComparison(pane);
}
