import { activePane, appState, type Pane } from '../state/app-state';
import { closeOverlay, isOverlayOpen, openOverlay } from '../foundation/overlays';
import { showStatus } from '../foundation/status';
import { checkDocumentName } from './names';
import { createDocumentInPane, renameDocument } from './documents';
import { closeUnusedSplit, createPane } from './panes';
import { isSaveConflictPending } from './saving';
import { reasonOf } from '../native/failure';

interface DialogState {
  mode: 'create' | 'rename';
  alongside: boolean;
}
let state: DialogState | null = null;

const byId = <T extends HTMLElement>(id: string) => document.getElementById(id) as T | null;

function setError(text: string): void {
  const error = byId<HTMLElement>('file-dialog-error');
  if (!error) return;
  error.textContent = text;
  error.hidden = text === '';
}

function open(mode: 'create' | 'rename', alongside: boolean): void {
  const overlay = byId<HTMLElement>('file-dialog-overlay');
  const input = byId<HTMLInputElement>('file-dialog-name');
  if (!overlay || !input) return;
  state = { mode, alongside };
  const title = byId<HTMLElement>('file-dialog-title');
  const label = overlay.querySelector<HTMLLabelElement>('label[for="file-dialog-name"]');
  const submit = byId<HTMLButtonElement>('file-dialog-submit');
  if (title) title.textContent = mode === 'create' ? 'New Document' : 'Rename Document';
  if (label) label.textContent = mode === 'create' ? 'Document name' : 'New document name';
  if (submit) submit.textContent = mode === 'create' ? 'Create' : 'Rename';
  input.value = mode === 'rename' ? activePane()?.file ?? '' : '';
  setError('');
  openOverlay(overlay, input);
  input.select();
}

export function openNewDocumentDialog(alongside = false): void {
  open('create', alongside);
}

export function openRenameDialog(): void {
  if (!activePane()?.file) {
    showStatus('Open a document before renaming it.');
    return;
  }
  open('rename', false);
}

export function isFileDialogOpen(): boolean {
  return isOverlayOpen(byId<HTMLElement>('file-dialog-overlay'));
}

export function closeFileDialog(): void {
  const overlay = byId<HTMLElement>('file-dialog-overlay');
  if (!overlay || !isOverlayOpen(overlay)) return;
  state = null;
  closeOverlay(overlay);
}

async function submit(): Promise<void> {
  const input = byId<HTMLInputElement>('file-dialog-name');
  const button = byId<HTMLButtonElement>('file-dialog-submit');
  if (!input || !state) return;
  const checked = checkDocumentName(input.value);
  if ('error' in checked) {
    setError(checked.error);
    input.focus();
    return;
  }
  const current = activePane()?.file ?? null;
  const lower = checked.name.toLowerCase();
  const clash = appState.documentList.some((n) => n.toLowerCase() === lower
    && !(state?.mode === 'rename' && n === current));
  if (clash) {
    setError('A document with that name already exists.');
    input.focus();
    return;
  }
  if (button) button.disabled = true;
  setError('');
  const activeBefore = appState.activePaneId;
  let split: Pane | undefined;
  try {
    if (state.mode === 'rename') {
      if (current === null || !(await renameDocument(current, checked.name))) return;
    } else {
      const target = state.alongside ? (split = createPane()) : activePane();
      if (!target) {
        setError('Close a pane before opening another split.');
        return;
      }
      await createDocumentInPane(target, checked.name);
      showStatus(`Created ${checked.name}.`);
    }
    closeFileDialog();
  } catch (failure) {
    // Each retry would otherwise leave one more empty pane.
    if (split) await closeUnusedSplit(split, activeBefore);
    if (!isSaveConflictPending(failure)) setError(reasonOf(failure));
  } finally {
    if (button) button.disabled = false;
  }
}

// Every shell build writes new markup, so wiring is remembered per element.
const wired = new WeakSet<Element>();

export function initFileDialog(): void {
  const input = byId<HTMLInputElement>('file-dialog-name');
  const submitButton = byId<HTMLButtonElement>('file-dialog-submit');
  const cancel = byId<HTMLButtonElement>('file-dialog-cancel');
  if (!input || !submitButton || !cancel || wired.has(input)) return;
  wired.add(input);
  submitButton.addEventListener('click', () => void submit());
  cancel.addEventListener('click', closeFileDialog);
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      void submit();
    }
  });
}
