/*
 * The Compile dialog: which documents of the writing folder make the manuscript and in
 * which order, its title, the export format and the Word details; then the export. The
 * choices are kept in the folder's "compile.json" after every export that reached the
 * native side. The folder's manifest only seeds the defaults; it is never written.
 *
 * Exported API
 *   openCompilation(dir, generation)   opens the dialog (nothing while one is open)
 *   isCompilationOpen()
 *   closeCompilation()                 as the Close button (refused while busy)
 *
 * Every document name, title and message is placed with textContent or as a control's
 * value, never as markup.
 */
import { appState } from '../state/app-state';
import { call } from '../native/api';
import type { CompilationManifest, WorkspaceData } from '../native/commands';
import { reasonOf } from '../native/failure';
import { runMutation } from '../foundation/gate';
import { closeOverlay, openOverlay } from '../foundation/overlays';
import { errorClassOf, recordDiagnostic } from '../foundation/diagnostics';
import { localNumber } from '../foundation/word-count-text';
import { flushPane, isSaveConflictPending } from '../panes/saving';
import { assetPathsIn } from '../read/markdown-render';
import { embedManuscriptImages } from '../services/compile';
import { buildStandaloneHtml } from './html-export';
import { workspaceData } from './data-file';
import {
  choicesText, codePoints, copyChoices, defaultChoices, defaultHeaderSurname, legacyChoicesKey, parseCompileChoices,
  trimWhiteSpace, TITLE_LIMIT, type CompileChoices, type ExportFormat, type ManuscriptDetails,
} from './choices';

const WORKSPACE_CHANGED = 'The workspace changed. Close this dialog and reopen compilation.';
const FILE = 'compile.json';

type StoredState = 'absent' | 'valid' | 'invalid';

interface Controls {
  overlay: HTMLElement;
  group: HTMLFieldSetElement;
  title: HTMLInputElement;
  format: HTMLSelectElement;
  docx: HTMLElement;
  details: Record<keyof ManuscriptDetails, HTMLInputElement | HTMLTextAreaElement>;
  chapters: HTMLOListElement;
  exportButton: HTMLButtonElement;
  message: HTMLElement;
  reset: HTMLButtonElement;
  close: HTMLButtonElement;
}

interface Dialog {
  folder: string;
  generation: number;
  ui: Controls;
  choices: CompileChoices;
  defaults: CompileChoices;
  documents: string[];
  revision: string | null;
  stored: StoredState;
  busy: boolean;
  closed: boolean;
  onKey: (event: KeyboardEvent) => void;
}

let current: Dialog | null = null;

export function isCompilationOpen(): boolean {
  dropDetached();
  return current !== null;
}

// The shell rebuilds the page's root when the writing folder changes, which takes the
// overlay with it; the dialog is then over, and its late results are dropped.
function dropDetached(): void {
  const d = current;
  if (!d || d.ui.overlay.isConnected) return;
  d.closed = true;
  current = null;
  window.removeEventListener('keydown', d.onKey, true);
}

// --- markup -----------------------------------------------------------------------------

function element<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  props: { id?: string; className?: string; text?: string } = {},
): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  if (props.id) el.id = props.id;
  if (props.className) el.className = props.className;
  if (props.text !== undefined) el.textContent = props.text;
  return el;
}

function button(id: string, text: string): HTMLButtonElement {
  const b = element('button', { id, text });
  b.type = 'button';
  return b;
}

function field(label: string, control: HTMLElement & { id: string }): HTMLElement {
  const wrap = element('div', { className: 'settings-field' });
  const l = element('label', { text: label });
  l.htmlFor = control.id;
  wrap.append(l, control);
  return wrap;
}

function textInput(id: string, maxLength: number): HTMLInputElement {
  const input = element('input', { id });
  input.type = 'text';
  input.maxLength = maxLength;
  input.spellcheck = false;
  return input;
}

const FORMAT_LABELS: ReadonlyArray<[ExportFormat, string]> = [
  ['md', 'Markdown (.md)'],
  ['html', 'HTML (.html, print ready)'],
  ['docx', 'Word (.docx)'],
];

function buildMarkup(): Controls {
  const overlay = element('div', { className: 'settings-overlay active compilation-overlay' });
  overlay.setAttribute('aria-hidden', 'false');
  const box = element('div', { className: 'settings-modal compilation-modal scrollable' });
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-labelledby', 'compilation-title');
  const heading = element('h2', { id: 'compilation-title', text: 'Compile workspace' });
  const description = element('p', {
    className: 'modal-description',
    text: 'Choose chapters in reading order. Export saves a snapshot of your saved documents; your source files stay separate.',
  });

  const group = element('fieldset');
  group.disabled = true;
  const title = textInput('compilation-name', TITLE_LIMIT);
  const format = element('select', { id: 'compilation-format' });
  for (const [value, label] of FORMAT_LABELS) {
    const option = element('option', { text: label });
    option.value = value;
    format.append(option);
  }

  const docx = element('div', { id: 'compilation-docx', className: 'compilation-docx' });
  docx.hidden = true;
  const author = textInput('compilation-author', 200);
  author.autocomplete = 'name';
  const byline = textInput('compilation-byline', 200);
  byline.placeholder = 'Same as author';
  const contact = element('textarea', { id: 'compilation-contact' });
  contact.rows = 3;
  contact.maxLength = 1000;
  contact.placeholder = 'Address, email, phone';
  const surname = textInput('compilation-surname', 200);
  docx.append(
    element('p', {
      className: 'modal-description',
      text: 'Standard manuscript format. The title page shows these details; the page header shows the surname and title.',
    }),
    field('Author (legal name)', author),
    field('Byline (optional)', byline),
    field('Contact (optional)', contact),
    field('Header surname', surname),
  );

  const chapters = element('ol', { className: 'compilation-chapters' });
  chapters.setAttribute('aria-label', 'Chapters in reading order');
  const exportRow = element('div', { className: 'compilation-actions' });
  const exportButton = button('compilation-export', 'Export manuscript');
  exportButton.classList.add('primary-action');
  exportRow.append(exportButton);
  group.append(field('Manuscript title', title), field('Export format', format), docx, chapters, exportRow);

  const message = element('p', { id: 'compilation-message', text: 'Loading workspace…' });
  message.setAttribute('role', 'status');
  message.setAttribute('aria-live', 'polite');
  const closeRow = element('div', { className: 'compilation-actions' });
  const reset = button('compilation-reset', 'Reset saved choices');
  reset.hidden = true;
  const close = button('compilation-close', 'Close');
  closeRow.append(reset, close);

  box.append(heading, description, group, message, closeRow);
  overlay.append(box);
  return {
    overlay, group, title, format, docx, chapters, exportButton, message, reset, close,
    details: { author, byline, contact, headerSurname: surname },
  };
}

// --- state helpers ----------------------------------------------------------------------

function guard(d: Dialog): void {
  if (appState.workspaceDir !== d.folder || appState.workspaceGeneration !== d.generation) {
    throw new Error(WORKSPACE_CHANGED);
  }
}

function setMessage(d: Dialog, text: string): void {
  if (!d.closed) d.ui.message.textContent = text;
}

function dataPath(d: Dialog): string {
  return workspaceData.dataPath(d.folder, FILE);
}

function setControlsEnabled(d: Dialog, enabled: boolean): void {
  d.ui.group.disabled = !enabled;
}

function updateSurnamePlaceholder(d: Dialog): void {
  d.ui.details.headerSurname.placeholder = defaultHeaderSurname(d.choices.manuscript) || 'None';
}

function chapterItem(d: Dialog, index: number): HTMLLIElement {
  const chapter = d.choices.chapters[index];
  const item = element('li');
  const label = element('label');
  const box = element('input');
  box.type = 'checkbox';
  box.checked = chapter.selected;
  box.addEventListener('change', () => {
    chapter.selected = box.checked;
  });
  label.append(box, document.createTextNode(chapter.name));
  const up = button('', 'Move up');
  up.removeAttribute('id');
  up.setAttribute('aria-label', `Move up: ${chapter.name}`);
  up.disabled = index === 0;
  up.addEventListener('click', () => moveChapter(d, index, index - 1));
  const down = button('', 'Move down');
  down.removeAttribute('id');
  down.setAttribute('aria-label', `Move down: ${chapter.name}`);
  down.disabled = index === d.choices.chapters.length - 1;
  down.addEventListener('click', () => moveChapter(d, index, index + 1));
  const moves = element('span', { className: 'compilation-moves' });
  moves.append(up, down);
  item.append(label, moves);
  return item;
}

function renderChapters(d: Dialog): void {
  d.ui.chapters.replaceChildren(...d.choices.chapters.map((_, i) => chapterItem(d, i)));
}

function moveChapter(d: Dialog, from: number, to: number): void {
  const list = d.choices.chapters;
  if (to < 0 || to >= list.length) return;
  [list[from], list[to]] = [list[to], list[from]];
  renderChapters(d);
  d.ui.chapters.children[to]?.querySelector<HTMLInputElement>('input[type="checkbox"]')?.focus();
}

function render(d: Dialog): void {
  const { ui, choices } = d;
  ui.title.value = choices.title;
  ui.format.value = choices.format;
  for (const key of Object.keys(ui.details) as Array<keyof ManuscriptDetails>) ui.details[key].value = choices.manuscript[key];
  ui.docx.hidden = choices.format !== 'docx';
  updateSurnamePlaceholder(d);
  renderChapters(d);
  setControlsEnabled(d, true);
}

function wireControls(d: Dialog): void {
  const { ui } = d;
  ui.title.addEventListener('input', () => {
    d.choices.title = ui.title.value;
  });
  ui.format.addEventListener('change', () => {
    d.choices.format = ui.format.value as ExportFormat;
    ui.docx.hidden = d.choices.format !== 'docx';
  });
  for (const key of Object.keys(ui.details) as Array<keyof ManuscriptDetails>) {
    ui.details[key].addEventListener('input', () => {
      d.choices.manuscript[key] = ui.details[key].value;
      updateSurnamePlaceholder(d);
    });
  }
  ui.exportButton.addEventListener('click', () => void exportManuscript(d));
  ui.reset.addEventListener('click', () => void resetChoices(d));
  ui.close.addEventListener('click', () => closeDialog(d));
}

// --- browser storage of earlier versions -------------------------------------------------

function legacyText(d: Dialog): string | null {
  return globalThis.localStorage.getItem(legacyChoicesKey(d.folder));
}

/** False when the browser storage refused. */
function removeLegacy(d: Dialog): boolean {
  try {
    globalThis.localStorage.removeItem(legacyChoicesKey(d.folder));
    return true;
  } catch {
    return false;
  }
}

function legacyExists(d: Dialog): boolean {
  try {
    return legacyText(d) !== null;
  } catch {
    return true;
  }
}

// --- keys and closing --------------------------------------------------------------------

function focusCandidates(d: Dialog): HTMLElement[] {
  const all = d.ui.overlay.querySelectorAll<HTMLElement>('button, input, select, textarea');
  return Array.from(all).filter((el) => {
    if (el.matches(':disabled') || el.closest('[hidden]')) return false;
    for (let node: HTMLElement | null = el; node; node = node.parentElement) {
      if (getComputedStyle(node).display === 'none') return false;
    }
    return true;
  });
}

function handleKey(d: Dialog, event: KeyboardEvent): void {
  // The save-conflict dialog stands above this one and takes its own keys.
  if (document.querySelector('.save-conflict-overlay')) return;
  event.stopImmediatePropagation();
  if (event.key === 'Escape') {
    event.preventDefault();
    closeDialog(d);
    return;
  }
  if (event.key !== 'Tab') return;
  const items = focusCandidates(d);
  event.preventDefault();
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  if (event.shiftKey) items[at <= 0 ? items.length - 1 : at - 1].focus();
  else items[at === -1 || at === items.length - 1 ? 0 : at + 1].focus();
}

function closeDialog(d: Dialog): void {
  if (d.busy || d.closed) return;
  d.closed = true;
  if (current === d) current = null;
  window.removeEventListener('keydown', d.onKey, true);
  d.ui.overlay.remove();
  closeOverlay(d.ui.overlay);
}

export function closeCompilation(): void {
  if (current) closeDialog(current);
}

// --- opening -----------------------------------------------------------------------------

class Closed extends Error {}

function checkOpen(d: Dialog): void {
  if (d.closed) throw new Closed();
}

export function openCompilation(folder: string, generation: number): void {
  if (isCompilationOpen()) return;
  const root = document.getElementById('app');
  if (!root) return;
  const ui = buildMarkup();
  const d: Dialog = {
    folder, generation, ui,
    choices: defaultChoices(null, []),
    defaults: defaultChoices(null, []),
    documents: [],
    revision: null,
    stored: 'absent',
    busy: false,
    closed: false,
    onKey: (event) => handleKey(d, event),
  };
  current = d;
  root.append(ui.overlay);
  openOverlay(ui.overlay, false);
  window.addEventListener('keydown', d.onKey, true);
  wireControls(d);
  ui.close.focus();
  void load(d);
}

async function readStoredChoices(d: Dialog): Promise<{ read: WorkspaceData | null; note: string }> {
  try {
    return { read: await workspaceData.read(d.folder, FILE), note: '' };
  } catch (failure) {
    d.stored = 'invalid';
    return { read: null, note: unreadableNote(d, reasonOf(failure)) };
  }
}

function unreadableNote(d: Dialog, message: string): string {
  return `Saved choices at ${dataPath(d)} could not be read (${message}); using defaults. Fix or remove that file to save choices.`;
}

async function load(d: Dialog): Promise<void> {
  try {
    const [manifest, documents] = await Promise.all([
      call('read_compilation_manifest', { dir: d.folder }) as Promise<CompilationManifest | null>,
      call('get_files', { dir: d.folder }),
    ]);
    checkOpen(d);
    guard(d);
    d.documents = documents;
    d.defaults = defaultChoices(manifest, documents);
    d.choices = copyChoices(d.defaults);

    let { read, note } = await readStoredChoices(d);
    checkOpen(d);
    guard(d);
    if (read?.present) {
      d.revision = read.revision;
      try {
        if (read.content === null) {
          throw new Error(read.problem === 'too_large' ? 'the file is larger than 1 MB' : 'the file is not UTF-8 text');
        }
        d.choices = parseCompileChoices(read.content, documents);
        d.stored = 'valid';
        d.ui.reset.hidden = false;
        if (legacyExists(d) && !removeLegacy(d)) note = 'Old saved choices could not be removed from browser storage.';
      } catch (failure) {
        d.stored = 'invalid';
        d.choices = copyChoices(d.defaults);
        note = unreadableNote(d, reasonOf(failure));
      }
    } else if (read) {
      try {
        const text = legacyText(d);
        if (text !== null) {
          d.choices = parseCompileChoices(text, documents);
          d.ui.reset.hidden = false;
        }
      } catch (failure) {
        // Only Reset and Close work until the old choices are reset.
        const reason = failure instanceof Error && failure.message !== '' ? failure.message : 'Saved choices could not be read.';
        d.choices = copyChoices(d.defaults);
        d.ui.reset.hidden = false;
        setMessage(d, reason);
        return;
      }
    }
    if (d.stored === 'invalid') d.ui.reset.hidden = true;
    render(d);
    const ready = documents.length > 0 ? 'Select and arrange the chapters to include.' : 'No Markdown documents found in this workspace.';
    setMessage(d, note || ready);
    d.ui.title.focus();
  } catch (failure) {
    if (failure instanceof Closed) return;
    recordDiagnostic('export_failed', { errorClass: errorClassOf(failure) });
    setMessage(d, `Compilation failed: ${reasonOf(failure)}`);
  }
}

// --- export ------------------------------------------------------------------------------

function setBusy(d: Dialog, busy: boolean): void {
  d.busy = busy;
  setControlsEnabled(d, !busy);
  d.ui.close.disabled = busy;
  d.ui.reset.disabled = busy;
}

async function saveOpenPanes(): Promise<void> {
  await Promise.all(
    appState.panes.filter((p) => p.file !== null && !p.disposed && !p.closing).map((p) => flushPane(p)),
  );
}

async function exportManuscript(d: Dialog): Promise<void> {
  if (d.busy || d.closed) return;
  setBusy(d, true);
  let started = false;
  try {
    guard(d);
    const { choices } = d;
    const documents = choices.chapters.filter((c) => c.selected).map((c) => c.name);
    const titleLength = codePoints(trimWhiteSpace(choices.title));
    if (titleLength < 1 || titleLength > TITLE_LIMIT) throw new Error('Enter a title between 1 and 200 characters.');
    if (documents.length === 0) throw new Error('Select at least one chapter.');

    started = true;
    setMessage(d, 'Saving documents and preparing export…');
    await saveOpenPanes();
    guard(d);
    const title = choices.title;
    const format = choices.format;
    const prepared = await call('prepare_compilation', { dir: d.folder, title, documents });
    guard(d);
    let content = prepared.content;
    if (format === 'html') {
      const images = await embedManuscriptImages(assetPathsIn(prepared.content));
      content = buildStandaloneHtml(title, prepared.content, undefined, images);
    }
    guard(d);
    const args = { dir: d.folder, title, documents, format, content };
    const result = await runMutation(() =>
      call('export_compilation', format === 'docx' ? { ...args, metadata: { ...choices.manuscript } } : args),
    );
    guard(d);
    const message = result.cancelled
      ? 'Export cancelled. Your choices are retained.'
      : `Exported ${prepared.documentCount} documents (${localNumber(prepared.wordCount)} words) to ${result.path}.`;
    setMessage(d, message);
    const note = await saveChoices(d);
    setMessage(d, message + note);
  } catch (failure) {
    const conflict = isSaveConflictPending(failure);
    if (started && !conflict) recordDiagnostic('export_failed', { errorClass: errorClassOf(failure) });
    setMessage(d, conflict ? 'Resolve the save conflict, then export again.' : `Compilation failed: ${reasonOf(failure)}`);
  } finally {
    setBusy(d, false);
  }
}

/** The note that follows the export's message: empty, or a sentence starting with a blank. */
async function saveChoices(d: Dialog): Promise<string> {
  if (d.stored === 'invalid') return ` Choices were not saved because ${dataPath(d)} could not be read; fix or remove it.`;
  try {
    const reply = await workspaceData.write(d.folder, FILE, choicesText(d.choices), d.revision);
    if (reply.conflict) return ' Compile choices changed elsewhere; reopen Compile to see them.';
    d.revision = reply.revision;
    d.stored = 'valid';
    if (!d.closed) d.ui.reset.hidden = false;
    return removeLegacy(d) ? '' : ' Old saved choices could not be removed from browser storage.';
  } catch {
    return ' Choices could not be saved for next time.';
  }
}

// --- reset -------------------------------------------------------------------------------

async function resetChoices(d: Dialog): Promise<void> {
  if (d.busy || d.closed || d.stored === 'invalid') return;
  d.busy = true;
  d.ui.reset.disabled = true;
  try {
    if (!removeLegacy(d)) {
      setMessage(d, 'Saved choices were not reset: browser storage is unavailable.');
      return;
    }
    if (d.stored === 'valid') {
      let reply;
      try {
        reply = await workspaceData.remove(d.folder, FILE, d.revision);
      } catch (failure) {
        setMessage(d, `Saved choices were not reset: ${reasonOf(failure)}`);
        return;
      }
      if (reply.conflict) {
        setMessage(d, 'Compile choices changed elsewhere; reopen Compile to see them.');
        return;
      }
      d.revision = null;
      d.stored = 'absent';
    }
    if (d.closed) return;
    d.choices = copyChoices(d.defaults);
    render(d);
    d.ui.reset.hidden = true;
    setMessage(d, 'Saved choices reset. Your manifest and documents are unchanged.');
  } finally {
    d.busy = false;
    d.ui.reset.disabled = false;
  }
}
