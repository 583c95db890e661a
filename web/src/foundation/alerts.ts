/*
 * Alert queue: dismissable messages in the footer, kept in insertion order.
 *
 * Exported API
 *   AlertEntry                     {id?, message, isRelevant?}
 *   setAlert(id, message, isRelevant?)  replace the entry with that id or append; renders
 *   removeAlert(id)                removes the first entry with that id; renders
 *   addPersistentMessage(message)  entry without id unless one with that text is queued
 *                                  (what showStatus(text, true) uses)
 *   relevantAlerts()               entries whose test is absent or returns true (a throwing
 *                                  test counts as false; such entries stay queued)
 *   renderAlerts()                 draws #footer-alert / #footer-alert-message /
 *                                  #footer-alert-dismiss; does nothing without them
 *   dismissAlert()                 removes the first relevant entry (wired to Dismiss)
 *   alertQueueForTests() / clearAlertsForTests()
 *
 * Messages are placed with textContent: they may quote file names and error bodies.
 */
import { clearStatus } from './status';
import { focusActiveEditor } from './focus';

export interface AlertEntry {
  id?: string;
  message: string;
  isRelevant?: () => boolean;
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

export function addPersistentMessage(message: string): void {
  if (!queue.some((e) => e.id === undefined && e.message === message)) queue.push({ message });
  renderAlerts();
}

export function renderAlerts(): void {
  const relevant = relevantAlerts();
  if (relevant.length > 0) clearStatus();
  const box = document.getElementById('footer-alert');
  const text = document.getElementById('footer-alert-message');
  const dismiss = document.getElementById('footer-alert-dismiss');
  if (!box || !text || !dismiss) return;
  if (relevant.length === 0) {
    box.hidden = true;
    text.textContent = '';
    dismiss.textContent = 'Dismiss';
    return;
  }
  box.hidden = false;
  text.textContent = relevant[0].message;
  dismiss.textContent = relevant.length > 1 ? `Dismiss (${relevant.length} messages)` : 'Dismiss';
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
