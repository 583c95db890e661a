/*
 * Focus helpers shared by the overlays and dialogs.
 *
 * Exported API
 *   setActiveEditorReader(read)  how to find the active pane's editor (the page state sets it)
 *   focusActiveEditor()          focus the active pane's editor, when it has one
 *   canTakeFocusBack(el)         el is a control still in the document and not inside aria-hidden="true"
 *                                (the body is not: nothing had the focus, so the editor should get it)
 *   isDialogOpen()               a palette, dialog, Quick Capture or save conflict takes the keys
 *   keepKeysInEditor(target)     keys that arrive at the body go to the active editor while no dialog is open
 */

export interface FocusableEditor {
  focus(): void;
}

// The state lies above this layer, so it hands in the reader; until then no
// pane exists and there is no editor to focus.
let readActiveEditor: () => FocusableEditor | null = () => null;

export function setActiveEditorReader(read: () => FocusableEditor | null): void {
  readActiveEditor = read;
}

export function focusActiveEditor(): void {
  readActiveEditor()?.focus();
}

export function canTakeFocusBack(el: Element | null | undefined): el is HTMLElement {
  if (!el || !(el instanceof HTMLElement) || !el.isConnected) return false;
  if (el === document.body || el === document.documentElement) return false;
  return el.closest('[aria-hidden="true"]') === null;
}

export function isDialogOpen(): boolean {
  return document.querySelector(
    '.palette-overlay.active, .settings-overlay.active, .quick-capture-overlay.active, .save-conflict-overlay',
  ) !== null;
}

function nothingFocused(): boolean {
  const el = document.activeElement;
  return el === null || el === document.body || el === document.documentElement;
}

// A key that finds no focused element would be lost; moved into the editor
// during keydown, the engine delivers its text there.
function redirectKey(event: KeyboardEvent): void {
  if (!nothingFocused() || isDialogOpen()) return;
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === 'Tab' || event.key === 'Escape' || /^F\d+$/.test(event.key)) return;
  focusActiveEditor();
}

export function keepKeysInEditor(target: Pick<Window, 'addEventListener'> = window): void {
  target.addEventListener('keydown', redirectKey as EventListener, true);
}
