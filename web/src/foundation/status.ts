/*
 * web/src/foundation: what every area of the page builds on: the status line, overlays,
 * focus, the mutation gate, the diagnostic ring. It reads none of the page state.
 *
 * The footer's status line: the alert queue (dismissable messages kept in insertion
 * order) and short routine results shown for 2000 ms in #footer-status. One module,
 * because each half yields to the other: a relevant alert clears the status text, and a
 * status text is dropped while an alert is relevant.
 *
 * Exported API
 *   UNAVAILABLE, showUnavailable()   the one answer of every command this build lacks
 *   showStatus(text, persistent = false)
 *       transient: dropped while any alert is relevant; else shown for 2000 ms (one
 *       timer, restarted by every new text) and the footer flashes.
 *       persistent: queued as an alert without id (one per distinct text).
 *   showNotice(text)               a success kept until dismissed: queued like a persistent
 *                                  status, drawn in the success look, announced politely
 *   clearStatus()                  stops the timer and empties the line
 *   flashFooter()                  adds .fade-in to .bottom-hud for 2500 ms (seen under
 *                                  the "fade" footer preference)
 *   AlertEntry                     {id?, message, isRelevant?, tone?}
 *   setAlert(id, message, isRelevant?)  replace the entry with that id or append; renders
 *   removeAlert(id)                removes the first entry with that id; renders
 *   addPersistentMessage(message, tone = 'alert')  entry without id unless one with that
 *                                  text is queued (what showStatus(text, true) uses)
 *   relevantAlerts()               entries whose test is absent or returns true (a throwing
 *                                  test counts as false; such entries stay queued)
 *   renderAlerts()                 draws #footer-alert / #footer-alert-message /
 *                                  #footer-alert-dismiss; does nothing without them. While
 *                                  one is shown the body has .footer-alert-shown and
 *                                  --footer-alert-reserve (how far up the alert reaches), so
 *                                  the panes end above it instead of running under it
 *   dismissAlert()                 removes the first relevant entry (wired to Dismiss)
 *   alertQueueForTests() / clearAlertsForTests()
 *
 * Messages are placed with textContent: they may quote file names and error bodies.
 */
import { focusActiveEditor } from './focus';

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

const FLASH_MS = 2500;
let flashTimer: ReturnType<typeof setTimeout> | null = null;

export function flashFooter(): void {
  const hud = document.querySelector('.bottom-hud');
  if (!hud) return;
  hud.classList.add('fade-in');
  if (flashTimer !== null) clearTimeout(flashTimer);
  // The timer keeps the element it faded in rather than asking the document again:
  // the document may be gone by the time it fires.
  flashTimer = setTimeout(() => {
    flashTimer = null;
    if (hud.isConnected) hud.classList.remove('fade-in');
  }, FLASH_MS);
}

export type AlertTone = 'alert' | 'success';

export interface AlertEntry {
  id?: string;
  message: string;
  isRelevant?: () => boolean;
  tone?: AlertTone;
}

const queue: AlertEntry[] = [];

function isShown(entry: AlertEntry): boolean {
  if (!entry.isRelevant) return true;
  try {
    return entry.isRelevant() === true;
  } catch {
    return false;
  }
}

export function relevantAlerts(): AlertEntry[] {
  return queue.filter(isShown);
}

export function setAlert(id: string, message: string, isRelevant?: () => boolean): void {
  const existing = queue.find((e) => e.id === id);
  if (existing) {
    existing.message = message;
    existing.isRelevant = isRelevant;
  } else {
    queue.push({ id, message, isRelevant });
  }
  renderAlerts();
}

export function removeAlert(id: string): void {
  const index = queue.findIndex((e) => e.id === id);
  if (index >= 0) queue.splice(index, 1);
  renderAlerts();
}

export function addPersistentMessage(message: string, tone: AlertTone = 'alert'): void {
  if (!queue.some((e) => e.id === undefined && e.message === message)) queue.push({ message, tone });
  renderAlerts();
}

export function showNotice(text: string): void {
  addPersistentMessage(text, 'success');
}

// The panes stop above the alert: its top, measured from the window's bottom edge.
function reserveAlertSpace(box: HTMLElement | null): void {
  const body = document.body;
  if (!body) return;
  if (!box || box.hidden) {
    body.classList.remove('footer-alert-shown');
    body.style.removeProperty('--footer-alert-reserve');
    return;
  }
  const reach = document.documentElement.clientHeight - box.getBoundingClientRect().top;
  body.style.setProperty('--footer-alert-reserve', `${Math.max(0, Math.ceil(reach) + 8)}px`);
  body.classList.add('footer-alert-shown');
}

let resizeWatched = false;

export function renderAlerts(): void {
  const relevant = relevantAlerts();
  if (relevant.length > 0) clearStatus();
  const box = document.getElementById('footer-alert');
  const text = document.getElementById('footer-alert-message');
  const dismiss = document.getElementById('footer-alert-dismiss');
  if (!box || !text || !dismiss) return;
  if (!resizeWatched) {
    resizeWatched = true;
    window.addEventListener('resize', () => reserveAlertSpace(document.getElementById('footer-alert')));
  }
  if (relevant.length === 0) {
    box.hidden = true;
    text.textContent = '';
    dismiss.textContent = 'Dismiss';
    box.classList.remove('footer-alert-success');
    reserveAlertSpace(null);
    return;
  }
  const success = relevant[0].tone === 'success';
  box.hidden = false;
  box.classList.toggle('footer-alert-success', success);
  // A success is news, not a warning: it is announced without interrupting.
  box.setAttribute('role', success ? 'status' : 'alert');
  box.setAttribute('aria-live', success ? 'polite' : 'assertive');
  text.textContent = relevant[0].message;
  dismiss.textContent = relevant.length > 1 ? `Dismiss (${relevant.length} messages)` : 'Dismiss';
  reserveAlertSpace(box);
}

export function dismissAlert(): void {
  const first = relevantAlerts()[0];
  if (first) queue.splice(queue.indexOf(first), 1);
  renderAlerts();
  if (relevantAlerts().length === 0) focusActiveEditor();
}

export function alertQueueForTests(): readonly AlertEntry[] {
  return queue;
}

export function clearAlertsForTests(): void {
  queue.length = 0;
}
