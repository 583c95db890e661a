/*
 * Overlay manager: which parts of the page take input while dialogs are open.
 *
 * Overlays are direct children of #app, marked by class:
 *   .save-conflict-overlay   open while it exists (stands above everything)
 *   .quick-capture-overlay   open while .active
 *   .palette-overlay         open while .active
 *   .settings-overlay        every dialog; open while .active
 * Priority: save conflict > Quick Capture > palette and dialogs > review panel > the rest.
 *
 * Exported API
 *   updateInertState()               call after every overlay opens or closes
 *   openOverlay(overlay, focusTarget?) -> OverlayHandle
 *       the contract: remember the focus, add .active, aria-hidden "false", clear inert,
 *       updateInertState, focus focusTarget (default: first control of the dialog box;
 *       false leaves the focus where it is). Opening an overlay that is already open keeps
 *       the focus it remembered the first time.
 *   closeOverlay(overlay, handle?, fallback = focusActiveEditor)
 *       remove .active, aria-hidden "true", inert, updateInertState, then focus back to the
 *       remembered element if still usable, else run fallback (pass null for no fallback).
 *       Without a handle the one openOverlay gave is used; pass null to return no focus.
 *   openOverlays()                   the overlays opened here and not closed yet
 *   setInert(el, on)                 sets or clears the inert attribute
 *   isOverlayOpen(overlay)           has class .active
 *   focusableIn(box)                 displayed focusable controls of a dialog box
 *   installTabTrap(target = window)  the capturing Tab trap inside the active dialog
 *
 * A dialog that keeps the focus itself (Compile, Replace) carries the class
 * compilation-overlay or replace-overlay, or the attribute data-keeps-focus.
 */
import { canTakeFocusBack, focusActiveEditor } from './focus';

export interface OverlayHandle {
  returnFocus: Element | null;
}

/** The attribute form works in every engine (and in test documents without the property). */
export function setInert(el: HTMLElement, inert: boolean): void {
  el.toggleAttribute('inert', inert);
}

function app(): HTMLElement | null {
  return document.getElementById('app');
}

export function updateInertState(): void {
  const root = app();
  if (!root) return;
  const conflict = root.querySelector('.save-conflict-overlay') !== null;
  const capture = root.querySelector('.quick-capture-overlay.active') !== null;
  const modal =
    conflict ||
    capture ||
    root.querySelector('.palette-overlay.active, .settings-overlay.active') !== null;

  for (const child of Array.from(root.children)) {
    const el = child as HTMLElement;
    const cl = el.classList;
    let inert: boolean;
    if (cl.contains('save-conflict-overlay')) inert = false;
    else if (cl.contains('quick-capture-overlay')) inert = conflict || !cl.contains('active');
    else if (cl.contains('palette-overlay') || cl.contains('settings-overlay'))
      inert = conflict || capture || !cl.contains('active');
    else if (el.id === 'review-panel') inert = modal || !cl.contains('active');
    else inert = modal;
    setInert(el, inert);
  }

  const pill = document.getElementById('action-pill');
  if (pill) setInert(pill, modal);
  const board = document.getElementById('sounding-board');
  if (board) setInert(board, modal || board.getAttribute('aria-hidden') === 'true');
}

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]';

function isDisplayed(el: HTMLElement): boolean {
  if (el.hidden || el.closest('[hidden]')) return false;
  // getClientRects is empty for display:none (and in layout-free test documents, where
  // we fall back to the computed style).
  if (typeof el.getClientRects === 'function' && el.getClientRects().length > 0) return true;
  let node: HTMLElement | null = el;
  while (node) {
    if (getComputedStyle(node).display === 'none') return false;
    node = node.parentElement;
  }
  return true;
}

export function focusableIn(box: Element): HTMLElement[] {
  return Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((el) => {
    if (el.getAttribute('tabindex') === '-1') return false;
    if ((el as HTMLButtonElement).disabled) return false;
    return isDisplayed(el);
  });
}

function dialogBox(overlay: Element): Element {
  return overlay.querySelector('.settings-modal, .palette, [role="dialog"]') ?? overlay;
}

export function isOverlayOpen(overlay: Element | null): boolean {
  return overlay !== null && overlay.classList.contains('active');
}

// Every dialog opens and closes through here, so this is the one list of what is open.
const opened = new Map<HTMLElement, OverlayHandle>();

export function openOverlays(): HTMLElement[] {
  // One the shell took out with #app (Quick Capture goes back in) shows nothing meanwhile.
  return Array.from(opened.keys()).filter((overlay) => overlay.isConnected);
}

export function openOverlay(overlay: HTMLElement, focusTarget?: HTMLElement | null | false): OverlayHandle {
  // Ones the shell took out with #app are forgotten; their focus went with them.
  for (const other of opened.keys()) if (!other.isConnected && other !== overlay) opened.delete(other);
  const earlier = opened.get(overlay);
  const handle: OverlayHandle =
    earlier && isOverlayOpen(overlay) ? earlier : { returnFocus: document.activeElement };
  opened.set(overlay, handle);
  overlay.classList.add('active');
  overlay.setAttribute('aria-hidden', 'false');
  setInert(overlay, false);
  updateInertState();
  if (focusTarget === false) return handle;
  const target = focusTarget ?? focusableIn(dialogBox(overlay))[0];
  target?.focus();
  return handle;
}

export function closeOverlay(
  overlay: HTMLElement,
  handle?: OverlayHandle | null,
  fallback: (() => void) | null = focusActiveEditor,
): void {
  const remembered = opened.get(overlay);
  opened.delete(overlay);
  if (handle === undefined) handle = remembered;
  overlay.classList.remove('active');
  overlay.setAttribute('aria-hidden', 'true');
  setInert(overlay, true);
  updateInertState();
  const back = handle?.returnFocus;
  if (canTakeFocusBack(back)) back.focus();
  else fallback?.();
}

function trapApplies(): Element | null {
  const root = app();
  if (!root) return null;
  if (root.querySelector('.save-conflict-overlay')) return null;
  if (root.querySelector('.compilation-overlay.active, .replace-overlay.active, [data-keeps-focus].active')) return null;
  const overlay = root.querySelector('.settings-overlay.active, .palette-overlay.active');
  if (!overlay) return null;
  return overlay.querySelector('.settings-modal, .palette') ?? null;
}

export function handleTrapKey(event: KeyboardEvent): void {
  if (event.key !== 'Tab') return;
  const box = trapApplies();
  if (!box) return;
  const items = focusableIn(box);
  if (items.length === 0) {
    event.preventDefault();
    return;
  }
  const first = items[0];
  const last = items[items.length - 1];
  const current = document.activeElement;
  const inside = current !== null && box.contains(current);
  if (event.shiftKey) {
    if (!inside || current === first) {
      event.preventDefault();
      last.focus();
    }
  } else if (!inside || current === last) {
    event.preventDefault();
    first.focus();
  }
}

export function installTabTrap(target: Pick<Window, 'addEventListener'> = window): void {
  target.addEventListener('keydown', handleTrapKey as EventListener, true);
}
