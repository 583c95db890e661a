/*
 * web/src/capture: the Quick Capture box.
 *
 * Quick Capture: a small modal box whose note is appended to "Quick Capture.md" without
 * leaving the current document. Opened by the native "quick-capture-requested" event
 * (the system-wide shortcut) and the palette.
 *
 * Exported API
 *   openQuickCapture()           shows the box (not while a save conflict is asked)
 *   closeQuickCapture()          hides it unless an append is running
 *   saveQuickCapture()           appends the note, refreshes open panes of the document
 *   listenForQuickCapture()      subscribes once to "quick-capture-requested"
 *   showQuickCaptureStatus()     reports whether the shortcut and its listener work
 *   captureTimestamp(date?)
 *   QUICK_CAPTURE_DOCUMENT
 */
import { appState, rememberRevision, setDocumentList, type Pane } from '../state/app-state';
import { call, listen } from '../native/api';
import type { LoadedFile, QuickCaptureAppend } from '../native/commands';
import { runMutation } from '../foundation/gate';
import { closeOverlay, isOverlayOpen, openOverlay, setInert } from '../foundation/overlays';
import { recordDiagnostic } from '../foundation/diagnostics';
import { refreshFooter } from '../footer/footer';
import { showNotice, showStatus } from '../foundation/status';
import { renderPane } from '../editor/render-pane';
import { flushPane } from '../panes/saving';
import { announceContextChange } from '../panes/context';
import { reasonOf } from '../native/failure';
import { countDocumentWords } from '../aids/front-matter';

export const QUICK_CAPTURE_DOCUMENT = 'Quick Capture.md';

const NO_FOLDER = 'Select a workspace before saving a capture.';
// With Ctrl or Cmd, only these keys keep their default action inside the box.
const EDITING_KEYS = new Set([
  'a', 'c', 'v', 'x', 'y', 'z', 'arrowleft', 'arrowright', 'arrowup', 'arrowdown', 'backspace', 'delete',
]);

interface CaptureBox {
  overlay: HTMLElement;
  note: HTMLTextAreaElement;
  error: HTMLElement;
  cancel: HTMLButtonElement;
  save: HTMLButtonElement;
}

let box: CaptureBox | null = null;
let saving = false;
let listenerPromise: Promise<void> | null = null;
let listenerFailure: string | null = null;

export function captureTimestamp(date: Date = new Date()): string {
  return date.toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

function isOpen(): boolean {
  return isOverlayOpen(box?.overlay ?? null);
}

function showError(text: string): void {
  if (!box) return;
  box.error.textContent = text;
  box.error.hidden = text === '';
}

function setSaving(on: boolean): void {
  saving = on;
  if (!box) return;
  box.save.disabled = on;
  box.save.textContent = on ? 'Saving…' : 'Save capture';
  box.cancel.disabled = on;
  box.note.disabled = on;
}

function make<K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<HTMLElementTagNameMap[K]> = {}): HTMLElementTagNameMap[K] {
  return Object.assign(document.createElement(tag), props);
}

function cycleFocus(event: KeyboardEvent, current: CaptureBox): void {
  const items: HTMLElement[] = [current.note, current.cancel, current.save].filter(
    (el) => !(el as HTMLButtonElement | HTMLTextAreaElement).disabled,
  );
  event.preventDefault();
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  const next = event.shiftKey
    ? (at <= 0 ? items.length - 1 : at - 1)
    : (at < 0 || at === items.length - 1 ? 0 : at + 1);
  items[next].focus();
}

function handleKey(event: KeyboardEvent): void {
  const current = box;
  if (!current) return;
  const mod = event.ctrlKey || event.metaKey;
  if (event.key === 'Escape') {
    event.preventDefault();
    event.stopPropagation();
    closeQuickCapture();
  } else if (mod && event.key === 'Enter') {
    event.preventDefault();
    event.stopPropagation();
    void saveQuickCapture();
  } else if (mod) {
    // Editing shortcuts work in the note; application shortcuts stay out.
    event.stopPropagation();
    if (!EDITING_KEYS.has(event.key.toLowerCase())) event.preventDefault();
  } else if (event.key === 'Tab') {
    event.stopPropagation();
    cycleFocus(event, current);
  }
}

function buildBox(): CaptureBox {
  const overlay = make('div', { id: 'quick-capture-overlay', className: 'quick-capture-overlay' });
  overlay.setAttribute('aria-hidden', 'true');
  setInert(overlay, true);
  const dialog = make('section', { className: 'quick-capture-dialog' });
  dialog.setAttribute('role', 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  dialog.setAttribute('aria-labelledby', 'quick-capture-title');
  dialog.setAttribute('aria-describedby', 'quick-capture-description');
  const title = make('h2', { id: 'quick-capture-title', textContent: 'Quick Capture' });
  const description = make('p', {
    id: 'quick-capture-description',
    textContent: 'Append a note without leaving your current document.',
  });
  const label = make('label', { htmlFor: 'quick-capture-content', textContent: 'Note' });
  const note = make('textarea', { id: 'quick-capture-content', rows: 7, placeholder: 'Capture a thought…' });
  const error = make('p', { id: 'quick-capture-error', className: 'settings-error', hidden: true });
  error.setAttribute('role', 'alert');
  const actions = make('div', { className: 'quick-capture-actions' });
  const cancel = make('button', { type: 'button', id: 'quick-capture-cancel', textContent: 'Cancel' });
  const save = make('button', {
    type: 'button', id: 'quick-capture-save', className: 'quick-capture-save', textContent: 'Save capture',
  });
  actions.append(cancel, save);
  dialog.append(title, description, label, note, error, actions);
  overlay.append(dialog);
  overlay.addEventListener('keydown', handleKey);
  note.addEventListener('input', () => showError(''));
  cancel.addEventListener('click', () => closeQuickCapture());
  save.addEventListener('click', () => void saveQuickCapture());
  return { overlay, note, error, cancel, save };
}

// The shell rewrites #app when it is built again; the same box (and its note) goes back in.
function ensureBox(): CaptureBox | null {
  const app = document.getElementById('app');
  if (!app) return null;
  box ??= buildBox();
  if (box.overlay.parentElement !== app) app.appendChild(box.overlay);
  return box;
}

export function openQuickCapture(): void {
  if (document.querySelector('.save-conflict-overlay')) return;
  const current = ensureBox();
  if (!current) return;
  if (isOpen()) {
    current.note.focus();
    return;
  }
  showError('');
  setSaving(false);
  openOverlay(current.overlay, current.note);
  if (appState.workspaceDir === '') showError(NO_FOLDER);
}

export function closeQuickCapture(): void {
  if (saving || !box || !isOpen()) return;
  closeOverlay(box.overlay);
}

function capturePanes(): Pane[] {
  return appState.panes.filter((p) => !p.disposed && p.file === QUICK_CAPTURE_DOCUMENT);
}

// Shows the appended text in every open pane of the capture document that has nothing
// of its own pending; gives the note to add to the report, or ''.
async function refreshCapturePanes(dir: string, generation: number): Promise<string> {
  const panes = capturePanes();
  if (panes.length === 0) return '';
  let loaded: LoadedFile;
  try {
    loaded = await call('load_file_with_revision', { dir, name: QUICK_CAPTURE_DOCUMENT });
  } catch (failure) {
    return ' The capture was saved, but an open capture pane could not refresh: ' + reasonOf(failure);
  }
  if (appState.workspaceDir !== dir || appState.workspaceGeneration !== generation) return '';
  rememberRevision(QUICK_CAPTURE_DOCUMENT, loaded.revision);
  let leftAlone = false;
  for (const pane of panes) {
    if (pane.disposed || pane.file !== QUICK_CAPTURE_DOCUMENT) continue;
    if (pane.dirty || pane.savePromise) {
      leftAlone = true;
      continue;
    }
    pane.content = loaded.content;
    pane.revision = loaded.revision;
    pane.wordCount = countDocumentWords(loaded.content);
    pane.dirty = false;
    renderPane(pane, true);
    announceContextChange();
  }
  refreshFooter();
  return leftAlone ? ' The capture was saved, but a capture pane changed during the append and was left untouched.' : '';
}

export async function saveQuickCapture(): Promise<void> {
  const current = ensureBox();
  if (saving || !current) return;
  const content = current.note.value.trim();
  if (content === '') {
    showError('Enter a note to capture.');
    current.note.focus();
    return;
  }
  const dir = appState.workspaceDir;
  if (dir === '') {
    showError(NO_FOLDER);
    return;
  }
  const generation = appState.workspaceGeneration;
  const unchanged = () => appState.workspaceDir === dir && appState.workspaceGeneration === generation;
  showError('');
  setSaving(true);
  let reply: QuickCaptureAppend;
  try {
    // Unsaved text of the capture document is saved first, so the append cannot lose it.
    for (const pane of capturePanes()) if (!pane.preview) await flushPane(pane);
    reply = await runMutation(() => call('append_quick_capture', { dir, content, capturedAt: captureTimestamp() }));
  } catch (failure) {
    setSaving(false);
    if (unchanged()) {
      showError(reasonOf(failure));
      current.note.focus();
    }
    return;
  }
  if (!unchanged()) {
    setSaving(false);
    showError('The workspace changed before the capture finished. Try again.');
    return;
  }
  if (reply.revision !== null) rememberRevision(QUICK_CAPTURE_DOCUMENT, reply.revision);
  if (!appState.documentList.includes(QUICK_CAPTURE_DOCUMENT)) {
    setDocumentList([...appState.documentList, QUICK_CAPTURE_DOCUMENT]);
  }
  const note = await refreshCapturePanes(dir, generation);
  current.note.value = '';
  setSaving(false);
  closeQuickCapture();
  const warning = reply.historyWarning;
  if (warning) {
    recordDiagnostic('history_unavailable');
    showStatus('Capture saved, but version history is unavailable: ' + warning + note, true);
  } else if (note) {
    showNotice('Saved to Quick Capture.md.' + note);
  } else {
    showStatus('Saved to Quick Capture.md.');
  }
}

export function listenForQuickCapture(): Promise<void> {
  listenerPromise ??= listen('quick-capture-requested', () => openQuickCapture()).then(
    () => {
      listenerFailure = null;
    },
    (failure: unknown) => {
      listenerFailure = reasonOf(failure);
      listenerPromise = null;
      throw failure;
    },
  );
  return listenerPromise;
}

export async function showQuickCaptureStatus(): Promise<void> {
  if (listenerFailure !== null) {
    recordDiagnostic('quick_capture_failed');
    showStatus('Quick Capture listener unavailable: ' + listenerFailure, true);
    return;
  }
  try {
    const reply = await call('get_quick_capture_shortcut_status');
    if (reply.error !== null) {
      recordDiagnostic('quick_capture_failed');
      showStatus('Quick Capture shortcut issue: ' + reply.error, true);
    } else if (reply.registered) {
      showStatus(`Quick Capture shortcut registered: ${String(reply.shortcut)}.`);
    } else {
      recordDiagnostic('quick_capture_failed');
      showStatus('Quick Capture shortcut unavailable.', true);
    }
  } catch (failure) {
    recordDiagnostic('quick_capture_failed');
    showStatus('Could not read Quick Capture shortcut status: ' + reasonOf(failure), true);
  }
}
