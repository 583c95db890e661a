/*
 * Focus helpers shared by the overlays and dialogs.
 *
 * Exported API
 *   focusActiveEditor()          focus the active pane's editor, when it has one
 *   canTakeFocusBack(el)         el is still in the document and not inside aria-hidden="true"
 */
import { activePane } from '../state/app-state';

export function focusActiveEditor(): void {
  const pane = activePane();
  if (pane && !pane.disposed && pane.view) pane.view.focus();
}

export function canTakeFocusBack(el: Element | null | undefined): el is HTMLElement {
  if (!el || !(el instanceof HTMLElement) || !el.isConnected) return false;
  return el.closest('[aria-hidden="true"]') === null;
}
