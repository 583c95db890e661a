/*
 * The first-run card (#onboarding-overlay).
 *
 * Exported API
 *   ONBOARDING_SEEN_KEY    "mossquill_onboarding_seen_v1"
 *   showOnboarding()       opens the card unless it was dismissed before; focuses #onboarding-start
 *   dismissOnboarding()    stores "true" under the key; closes the card and focuses the editor
 *   isOnboardingOpen()
 */
import { readStored, writeStored } from '../state/app-state';
import { closeOverlay, isOverlayOpen, openOverlay } from '../foundation/overlays';
import { focusActiveEditor } from '../foundation/focus';

export const ONBOARDING_SEEN_KEY = 'mossquill_onboarding_seen_v1';

function overlay(): HTMLElement | null {
  return document.getElementById('onboarding-overlay');
}

export function isOnboardingOpen(): boolean {
  return isOverlayOpen(overlay());
}

export function showOnboarding(): void {
  if (readStored(ONBOARDING_SEEN_KEY) === 'true') return;
  const card = overlay();
  if (!card || isOverlayOpen(card)) return;
  openOverlay(card, document.getElementById('onboarding-start'));
}

export function dismissOnboarding(): void {
  writeStored(ONBOARDING_SEEN_KEY, 'true');
  const card = overlay();
  if (!card || !isOverlayOpen(card)) return;
  closeOverlay(card, null, null);
  focusActiveEditor();
}
