/*
 * web/src/replace: the Replace in Workspace dialog.
 *
 * Replace in Workspace: the dialog that previews a replacement across the writing
 * folder, lets the writer keep or drop single matches or whole files, applies it behind
 * a History checkpoint and offers to undo it; open documents whose text changed on disk
 * are read again afterwards.
 *
 * The dialog belongs to the folder and folder generation it opened for: a result that
 * arrives after either changed, or after the dialog closed, is dropped.
 *
 * Exported API
 *   openReplaceDialog(dir, generation)   (through replaceServiceSlots)
 *   isReplaceDialogOpen()
 *   closeReplaceDialog()                 refused while a step runs
 *   validateReplaceInputs(find, replacement) -> message or null
 *   countText(n, one, many)
 *   undoRecordFrom(dir, reply)
 *
 * Document texts and file names are placed with textContent only.
 */
import { appState } from '../state/app-state';
import { call } from '../native/api';
import type { ReplaceOptions, ReplaceOutcome, ReplacePlan, UndoFile } from '../native/commands';
import { runMutation } from '../foundation/gate';
import { closeOverlay, focusableIn, openOverlay } from '../foundation/overlays';
import { el } from '../foundation/element';
import { isSaveConflictPending } from '../panes/saving';
import { flushAllPanes, reloadChangedDocuments } from '../services/replace';
import { reasonOf } from '../native/failure';

type Phase = 'idle' | 'busy' | 'previewed' | 'applied';

export interface UndoRecord {
  dir: string;
  checkpointId: string;
  files: UndoFile[];
}

interface Dialog {
  overlay: HTMLElement;
  dir: string;
  generation: number;
  phase: Phase;
  plan: ReplacePlan | null;
  plannedQuery: { find: string; options: ReplaceOptions } | null;
  checks: boolean[][];
  undoRecord: UndoRecord | null;
  open: boolean;
  keyHandler: (event: KeyboardEvent) => void;
}

let dialog: Dialog | null = null;

const MAX_FIND = 256;
const MAX_REPLACEMENT_BYTES = 4096;

export function countText(n: number, one: string, many: string): string {
  return `${n.toLocaleString()} ${n === 1 ? one : many}`;
}

export function validateReplaceInputs(find: string, replacement: string): string | null {
  if (find === '') return 'Type the text to find.';
  if (Array.from(find).length > MAX_FIND) return `The text to find is limited to ${MAX_FIND} characters.`;
  if (new TextEncoder().encode(replacement).length > MAX_REPLACEMENT_BYTES) return 'The replacement text is limited to 4 KiB.';
  return null;
}

export function undoRecordFrom(dir: string, reply: ReplaceOutcome): UndoRecord | null {
  if (reply.status !== 'applied' || reply.checkpointId === null) return null;
  const replaced = reply.files.filter((f) => f.outcome === 'replaced');
  if (replaced.length === 0 || replaced.some((f) => f.newRevision === null)) return null;
  return { dir, checkpointId: reply.checkpointId, files: replaced.map((f) => ({ file: f.file, revision: f.newRevision as string })) };
}

export function isReplaceDialogOpen(): boolean {
  return dialog !== null && dialog.open;
}

function isValid(d: Dialog): boolean {
  return d === dialog && d.open && appState.workspaceDir === d.dir && appState.workspaceGeneration === d.generation;
}

function q<T extends HTMLElement>(d: Dialog, id: string): T {
  return d.overlay.querySelector(`#${id}`) as T;
}

function field(labelText: string, input: HTMLInputElement): HTMLLabelElement {
  return el('label', { class: 'settings-field' }, el('span', { text: labelText }), input);
}

function textInput(id: string, maxLength?: number): HTMLInputElement {
  return el('input', { attrs: { type: 'text', id, autocomplete: 'off', spellcheck: 'false', maxlength: maxLength } });
}

function checkbox(id: string, labelText: string): HTMLLabelElement {
  return el('label', { class: 'replace-option' }, el('input', { attrs: { type: 'checkbox', id } }), ' ' + labelText);
}

function button(id: string, text: string, { primary = false, hidden = false, disabled = false } = {}): HTMLButtonElement {
  return el('button', { class: primary ? 'primary-action' : undefined, attrs: { type: 'button', id, hidden, disabled }, text });
}

function build(): HTMLElement {
  const preview = el('button', { attrs: { type: 'submit', id: 'replace-preview' }, text: 'Preview' });
  const form = el(
    'form',
    { attrs: { id: 'replace-form', novalidate: true } },
    field('Find', textInput('replace-find', MAX_FIND)),
    field('Replace with', textInput('replace-with')),
    el('div', { class: 'replace-options' }, checkbox('replace-case', 'Match case'), checkbox('replace-word', 'Whole word'), preview),
  );
  const box = el(
    'div',
    { class: 'settings-modal replace-modal scrollable', attrs: { role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'replace-title' } },
    el('h2', { attrs: { id: 'replace-title' }, text: 'Replace in Workspace' }),
    el('p', {
      class: 'replace-description',
      text: 'Finds exact text in every document in the writing folder. Nothing changes until you choose Replace, and a History checkpoint is saved first.',
    }),
    form,
    el('p', { class: 'replace-message', attrs: { id: 'replace-message', role: 'status', 'aria-live': 'polite' } }),
    el('div', { class: 'replace-results', attrs: { id: 'replace-results' } }),
    el(
      'div',
      { class: 'settings-actions' },
      button('replace-undo', 'Undo Replace', { hidden: true }),
      button('replace-close', 'Close'),
      button('replace-apply', 'Replace', { primary: true, disabled: true }),
    ),
  );
  return el('div', { class: 'settings-overlay active replace-overlay', attrs: { 'aria-hidden': 'false' } }, box);
}

function setMessage(d: Dialog, text: string): void {
  q(d, 'replace-message').textContent = text;
}

function selectedCount(d: Dialog): number {
  return d.checks.reduce((sum, file) => sum + file.filter(Boolean).length, 0);
}

function updateControls(d: Dialog): void {
  if (!d.open) return;
  const busy = d.phase === 'busy';
  for (const id of ['replace-find', 'replace-with', 'replace-case', 'replace-word', 'replace-preview'])
    (q<HTMLInputElement>(d, id)).disabled = busy;
  for (const box of Array.from(q(d, 'replace-results').querySelectorAll<HTMLInputElement>('input[type="checkbox"]'))) box.disabled = busy;
  const selected = selectedCount(d);
  const apply = q<HTMLButtonElement>(d, 'replace-apply');
  const enabled = d.phase === 'previewed' && selected > 0;
  apply.disabled = !enabled;
  apply.textContent = enabled ? 'Replace ' + countText(selected, 'match', 'matches') : 'Replace';
  const undo = q<HTMLButtonElement>(d, 'replace-undo');
  undo.hidden = !(d.undoRecord !== null && (d.phase === 'applied' || busy));
  undo.disabled = busy;
  q<HTMLButtonElement>(d, 'replace-close').disabled = busy;
}

async function runStep(d: Dialog, step: () => Promise<void>): Promise<void> {
  if (d.phase === 'busy') return;
  const before = d.phase;
  d.phase = 'busy';
  updateControls(d);
  try {
    await step();
  } catch (failure) {
    if (isValid(d)) {
      setMessage(d, isSaveConflictPending(failure) ? 'Resolve the save conflict first, then try again.' : reasonOf(failure));
      d.phase = before;
    }
  } finally {
    if (d.phase === 'busy') d.phase = before;
    if (d.open) updateControls(d);
  }
}

function options(d: Dialog): ReplaceOptions {
  return { matchCase: q<HTMLInputElement>(d, 'replace-case').checked, wholeWord: q<HTMLInputElement>(d, 'replace-word').checked };
}

function fileBoxState(box: HTMLInputElement, checks: boolean[]): void {
  const on = checks.filter(Boolean).length;
  box.checked = on === checks.length;
  box.indeterminate = on > 0 && on < checks.length;
}

function renderResults(d: Dialog): void {
  const results = q(d, 'replace-results');
  results.replaceChildren();
  if (!d.plan) return;
  d.plan.files.forEach((file, fi) => {
    const fileBox = el('input', { attrs: { type: 'checkbox' } });
    const matchBoxes: HTMLInputElement[] = [];
    const items = file.matches.map((match, mi) => {
      const box = el('input', {
        attrs: { type: 'checkbox' },
        on: {
          change: () => {
            d.checks[fi][mi] = box.checked;
            fileBoxState(fileBox, d.checks[fi]);
            updateControls(d);
          },
        },
      });
      box.checked = d.checks[fi][mi];
      matchBoxes.push(box);
      const snippet = el(
        'span',
        { class: 'replace-snippet' },
        match.snippet.slice(0, match.snippetFrom),
        el('mark', { text: match.snippet.slice(match.snippetFrom, match.snippetTo) }),
        match.snippet.slice(match.snippetTo),
      );
      return el('li', {}, el('label', {}, box, el('span', { class: 'replace-line', text: 'Line ' + match.line }), snippet));
    });
    fileBoxState(fileBox, d.checks[fi]);
    fileBox.addEventListener('change', () => {
      d.checks[fi] = d.checks[fi].map(() => fileBox.checked);
      matchBoxes.forEach((b) => (b.checked = fileBox.checked));
      fileBoxState(fileBox, d.checks[fi]);
      updateControls(d);
    });
    const header = el(
      'label',
      { class: 'replace-file-header' },
      fileBox,
      el('span', { class: 'replace-file-name', text: file.file }),
      el('span', { class: 'replace-count', text: countText(file.matches.length, 'match', 'matches') }),
    );
    const list = el('ul', { attrs: { 'aria-label': 'Matches in ' + file.file } }, ...items);
    results.append(el('section', { class: 'replace-file' }, header, list));
  });
}

function discardPlan(d: Dialog): void {
  d.plan = null;
  d.plannedQuery = null;
  d.checks = [];
  q(d, 'replace-results').replaceChildren();
}

async function preview(d: Dialog): Promise<void> {
  const find = q<HTMLInputElement>(d, 'replace-find').value;
  const problem = validateReplaceInputs(find, q<HTMLInputElement>(d, 'replace-with').value);
  if (problem) {
    setMessage(d, problem);
    q(d, 'replace-find').focus();
    return;
  }
  await runStep(d, async () => {
    d.undoRecord = null;
    discardPlan(d);
    setMessage(d, 'Searching…');
    await flushAllPanes();
    const query = { find, options: options(d) };
    const plan = await call('plan_replace', { dir: d.dir, find: query.find, options: query.options });
    if (!isValid(d)) return;
    d.plan = plan;
    d.plannedQuery = query;
    d.checks = plan.files.map((f) => f.matches.map(() => true));
    renderResults(d);
    const matches = plan.files.reduce((n, f) => n + f.matches.length, 0);
    if (plan.files.length === 0) {
      setMessage(d, 'No matches.');
    } else {
      let text = `${countText(matches, 'match', 'matches')} in ${countText(plan.files.length, 'file', 'files')}.`;
      if (plan.truncated)
        text += ` Only the first ${matches.toLocaleString()} are shown; replace them, then preview again for the rest.`;
      setMessage(d, text);
    }
    d.phase = plan.files.length > 0 ? 'previewed' : 'idle';
  });
}

function touched(reply: ReplaceOutcome): string[] {
  const kinds = new Set(['replaced', 'restored', 'reverted', 'revert_failed']);
  return reply.files.filter((f) => kinds.has(f.outcome)).map((f) => f.file);
}

async function applyReplace(d: Dialog): Promise<void> {
  if (!d.plan || !d.plannedQuery) return;
  const replacement = q<HTMLInputElement>(d, 'replace-with').value;
  const problem = validateReplaceInputs(d.plannedQuery.find, replacement);
  if (problem) {
    setMessage(d, problem);
    return;
  }
  const selections = d.plan.files
    .map((file, fi) => ({
      file: file.file,
      revision: file.revision,
      matchIndexes: d.checks[fi].flatMap((on, mi) => (on ? [mi] : [])),
    }))
    .filter((s) => s.matchIndexes.length > 0);
  if (selections.length === 0) return;
  const query = d.plannedQuery;
  await runStep(d, async () => {
    setMessage(d, 'Replacing…');
    await flushAllPanes();
    const reply = await runMutation(() =>
      call('apply_replace', { dir: d.dir, find: query.find, replace: replacement, options: query.options, selections }),
    );
    if (reply.status !== 'aborted') await reloadChangedDocuments(touched(reply));
    if (!isValid(d)) return;
    const replaced = reply.files.filter((f) => f.outcome === 'replaced');
    if (reply.status !== 'applied') {
      setMessage(d, reply.reason ?? 'Nothing was replaced.');
    } else if (replaced.length === 0) {
      setMessage(d, 'Nothing changed: the replacement is the same as the text found.');
    } else {
      const total = replaced.reduce((n, f) => n + f.replacements, 0);
      let text = `Replaced ${countText(total, 'match', 'matches')} in ${countText(replaced.length, 'file', 'files')}. The earlier text is saved as a named checkpoint in History.`;
      if (reply.historyWarning !== null)
        text += ' The new text is saved, but version history is unavailable: ' + reply.historyWarning;
      setMessage(d, text);
    }
    discardPlan(d);
    if (reply.status === 'applied') {
      d.undoRecord = undoRecordFrom(d.dir, reply);
      d.phase = 'applied';
      updateControls(d);
      if (d.undoRecord) q(d, 'replace-undo').focus();
    } else {
      d.phase = 'idle';
    }
  });
}

async function undoReplace(d: Dialog): Promise<void> {
  const record = d.undoRecord;
  if (!record) return;
  await runStep(d, async () => {
    setMessage(d, 'Undoing…');
    await flushAllPanes();
    const reply = await runMutation(() =>
      call('undo_replace', { dir: record.dir, checkpointId: record.checkpointId, files: record.files }),
    );
    if (reply.status !== 'refused') await reloadChangedDocuments(touched(reply));
    if (!isValid(d)) return;
    if (reply.status !== 'restored') {
      setMessage(d, reply.reason ?? 'Undo was not applied.');
    } else {
      let text = `Restored ${countText(reply.files.length, 'file', 'files')} to the text before the replace.`;
      if (reply.historyWarning !== null) text += ' Version history is unavailable: ' + reply.historyWarning;
      setMessage(d, text);
    }
    d.undoRecord = null;
    d.phase = 'idle';
    updateControls(d);
    q(d, 'replace-close').focus();
  });
}

function queryChanged(d: Dialog): void {
  if (!d.plan || d.phase === 'busy') return;
  discardPlan(d);
  d.phase = 'idle';
  setMessage(d, 'Preview again to see matches for the changed search.');
  updateControls(d);
}

function handleKey(d: Dialog, event: KeyboardEvent): void {
  if (document.querySelector('.save-conflict-overlay')) return;
  event.stopImmediatePropagation();
  if (event.key === 'Escape') {
    event.preventDefault();
    closeReplaceDialog();
    return;
  }
  if (event.key !== 'Tab') return;
  const box = d.overlay.querySelector('.settings-modal') as HTMLElement;
  const items = focusableIn(box).filter((item) => item.matches('button, input'));
  if (items.length === 0) return;
  event.preventDefault();
  const at = items.indexOf(document.activeElement as HTMLElement);
  const next = event.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : at < 0 || at === items.length - 1 ? 0 : at + 1;
  items[next].focus();
}

export function closeReplaceDialog(): void {
  const d = dialog;
  if (!d || !d.open || d.phase === 'busy') return;
  d.open = false;
  window.removeEventListener('keydown', d.keyHandler, true);
  d.overlay.remove();
  dialog = null;
  closeOverlay(d.overlay, undefined, null);
}

export function openReplaceDialog(dir: string, generation: number): void {
  if (isReplaceDialogOpen()) return;
  if (dir === '') return;
  const overlay = build();
  const d: Dialog = {
    overlay,
    dir,
    generation,
    phase: 'idle',
    plan: null,
    plannedQuery: null,
    checks: [],
    undoRecord: null,
    open: true,
    keyHandler: (event) => handleKey(d, event),
  };
  dialog = d;
  (document.getElementById('app') ?? document.body).append(overlay);
  openOverlay(overlay, false);
  window.addEventListener('keydown', d.keyHandler, true);
  q(d, 'replace-form').addEventListener('submit', (event) => {
    event.preventDefault();
    void preview(d);
  });
  q(d, 'replace-find').addEventListener('input', () => queryChanged(d));
  q(d, 'replace-case').addEventListener('change', () => queryChanged(d));
  q(d, 'replace-word').addEventListener('change', () => queryChanged(d));
  q(d, 'replace-apply').addEventListener('click', () => void applyReplace(d));
  q(d, 'replace-undo').addEventListener('click', () => void undoReplace(d));
  q(d, 'replace-close').addEventListener('click', () => closeReplaceDialog());
  updateControls(d);
  q(d, 'replace-find').focus();
}
