import { isRestoringSession } from '../session/session';

// Tells listeners (the represented-file publisher, the Sounding Board) that
// the active document, selection or pane changed.
export function announceContextChange(): void {
  if (isRestoringSession()) return;
  window.dispatchEvent(new Event('mossquill:context-changed'));
}
