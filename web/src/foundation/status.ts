/*
 * Status line: short routine results shown for 2000 ms in #footer-status.
 *
 * Exported API
 *   UNAVAILABLE, showUnavailable()   the one answer of every command this build lacks
 *   showStatus(text, persistent = false)
 *       transient: dropped while any alert is relevant; else shown for 2000 ms (one
 *       timer, restarted by every new text) and the footer flashes.
 *       persistent: queued as an alert without id (one per distinct text).
 *   clearStatus()   stops the timer and empties the line
 */
import { addPersistentMessage, relevantAlerts } from './alerts';
import { flashFooter } from './footer';

const STATUS_MS = 2000;
let timer: ReturnType<typeof setTimeout> | null = null;

export const UNAVAILABLE = "This command isn't available in this build.";

export function showUnavailable(): void {
  showStatus(UNAVAILABLE);
}

export function showStatus(text: string, persistent = false): void {
  if (persistent) {
    addPersistentMessage(text);
    return;
  }
  if (relevantAlerts().length > 0) return;
  const line = document.getElementById('footer-status');
  if (!line) return;
  line.setAttribute('role', 'status');
  line.setAttribute('aria-live', 'polite');
  line.textContent = text;
  line.hidden = false;
  line.style.opacity = '1';
  flashFooter();
  if (timer !== null) clearTimeout(timer);
  // The timer keeps the line it filled rather than asking the document again: the
  // document may be gone by the time it fires.
  timer = setTimeout(() => {
    timer = null;
    if (line.isConnected) emptyLine(line);
  }, STATUS_MS);
}

export function clearStatus(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
  const line = document.getElementById('footer-status');
  if (line) emptyLine(line);
}

function emptyLine(line: HTMLElement): void {
  line.textContent = '';
  line.style.opacity = '0';
  line.hidden = true;
}
