/*
 * The detached Sounding Board window. It holds no conversation of its own: it shows the
 * snapshots the main window sends and sends prompts and actions back as events; this
 * window may only send and listen to events and drag itself, so it calls no command.
 */
import { emitTo, listen, startWindowDrag } from './native/api';
import {
  autosizePrompt, cancelButton, emptyText, renderConversation, renderSoundingBoardControls, scopeControls,
  shortenErrorMessage, statusArea, wireDestinationToggle, type SnapshotView,
} from './ai/sounding-board-controls';

const PREFIX = 'sb-window';
const MAIN = 'main';
const SCOPES = ['section', 'selection', 'document', 'none'];

const byId = <T extends HTMLElement>(id: string): T | null => document.getElementById(id) as T | null;

function applyTheme(): void {
  let theme = 'dark';
  try {
    const stored = localStorage.getItem('pref-theme');
    if (stored === 'light' || stored === 'sepia') theme = stored;
  } catch {
    // storage unavailable: the dark default stands
  }
  for (const t of ['dark', 'light', 'sepia']) document.body.classList.remove(`theme-${t}`);
  document.body.classList.add(`theme-${theme}`);
}

const isSafeCount = (v: unknown): v is number => Number.isSafeInteger(v) && (v as number) >= 0;
const isPositive = (v: unknown): v is number => Number.isSafeInteger(v) && (v as number) > 0;
const isText = (v: unknown, max: number): v is string => typeof v === 'string' && v.length <= max;
const isObject = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === 'object' && !Array.isArray(v);

interface Snapshot extends SnapshotView {
  sequence: number;
  token: number;
}

/** Whether a payload is a complete snapshot this window can show. */
export function isSnapshot(value: unknown): value is Snapshot {
  if (!isObject(value)) return false;
  const v = value;
  if (!isSafeCount(v.token) || !isText(v.destination, 10_000) || !isText(v.destinationSummary, 10_000)) return false;
  if (!isSafeCount(v.omitted) || !isSafeCount(v.sequence)) return false;
  const c = v.context;
  if (!isObject(c) || typeof c.target !== 'string' || typeof c.label !== 'string' || !SCOPES.includes(c.scope as string)
    || !isSafeCount(c.total) || typeof c.truncated !== 'boolean' || typeof c.selectionEmpty !== 'boolean') return false;
  if (!Array.isArray(v.history) || v.history.length > 500 || !v.history.every((t) => isObject(t) && typeof t.id === 'string'
    && isPositive(t.requestId) && ['user', 'ai', 'error'].includes(t.role as string) && isText(t.text, 100_000))) return false;
  if (!Array.isArray(v.inFlight) || v.inFlight.length > 500
    || !v.inFlight.every((f) => isObject(f) && isPositive(f.requestId) && isText(f.prompt, 10_000))) return false;
  const e = v.error;
  if (e !== null && !(isObject(e) && isPositive(e.requestId) && isText(e.message, 100_000)
    && (e.prompt === undefined || isText(e.prompt, 10_000)))) return false;
  return true;
}

let lastSequence = -1;
let lastToken: number | null = null;
let clientCounter = 0;
let awaited: { id: string; text: string } | null = null;
let inFlight = false;

function status(text: string): void {
  const line = byId('sb-window-status');
  if (line) line.textContent = text;
}

function updateSend(): void {
  const send = byId<HTMLButtonElement>('sb-window-send');
  if (send) send.disabled = awaited !== null || inFlight;
}

function reasonOf(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return typeof failure === 'string' ? failure : String(failure);
}

function action(payload: Record<string, unknown>): void {
  emitTo(MAIN, 'mossquill:sounding-board:action', payload).catch((failure) => status(reasonOf(failure)));
}

async function sendPrompt(): Promise<void> {
  const box = byId<HTMLTextAreaElement>('sb-window-input');
  if (!box) return;
  if (awaited !== null || inFlight) {
    status('A response is already pending. Wait or cancel it first.');
    return;
  }
  if (lastToken === null) {
    status('Waiting for the main window context.');
    return;
  }
  const prompt = box.value.trim();
  if (prompt === '' || prompt.length > 10_000) {
    status(prompt === '' ? 'Enter a prompt before sending.' : `Prompts cannot exceed ${(10_000).toLocaleString()} characters.`);
    box.focus();
    return;
  }
  const send = byId<HTMLButtonElement>('sb-window-send');
  if (send) send.disabled = true;
  status('');
  clientCounter += 1;
  awaited = { id: `${Date.now()}-${clientCounter}`, text: box.value };
  try {
    await emitTo(MAIN, 'mossquill:sounding-board:prompt', { prompt, token: lastToken, clientId: awaited.id });
  } catch (failure) {
    awaited = null;
    status(`Could not send prompt: ${reasonOf(failure)}`);
  }
  updateSend();
  box.focus();
}

function render(snapshot: Snapshot): void {
  renderSoundingBoardControls(PREFIX, snapshot);
  const log = byId('sb-window-history');
  if (log) renderConversation(log, snapshot, (role) => `sb-window-bubble ${role}`);
  status(snapshot.error ? shortenErrorMessage(snapshot.error.message) : '');
}

function fill(): void {
  byId('sb-window-controls')?.replaceChildren(scopeControls(PREFIX));
  byId('sb-window-empty-slot')?.replaceWith(emptyText(PREFIX));
  byId('sb-window-status-area')?.replaceChildren(statusArea(PREFIX, false));
  byId('sb-window-actions')?.appendChild(cancelButton(PREFIX));
  wireDestinationToggle(PREFIX);
  const box = byId<HTMLTextAreaElement>('sb-window-input');
  box?.addEventListener('input', () => autosizePrompt(box));
  box?.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.isComposing) {
      event.preventDefault();
      void sendPrompt();
    }
  });
  byId('sb-window-send')?.addEventListener('click', () => void sendPrompt());
  byId('sb-window-new')?.addEventListener('click', () => action({ action: 'reset' }));
  byId('sb-window-cancel')?.addEventListener('click', () => action({ action: 'cancel' }));
  byId<HTMLSelectElement>('sb-window-scope')?.addEventListener('change', (event) => {
    action({ action: 'scope', scope: (event.target as HTMLSelectElement).value });
  });
  const header = document.querySelector<HTMLElement>('.sb-header');
  header?.addEventListener('mousedown', (event) => {
    if (event.button === 0 && event.target === header) startWindowDrag();
  });
}

function onAcknowledgment(payload: unknown): void {
  if (!isObject(payload) || awaited === null || payload.clientId !== awaited.id
    || typeof payload.accepted !== 'boolean' || typeof payload.error !== 'string') return;
  const box = byId<HTMLTextAreaElement>('sb-window-input');
  if (payload.accepted) {
    if (box && box.value === awaited.text) {
      box.value = '';
      autosizePrompt(box);
    }
  } else {
    status(payload.error);
  }
  awaited = null;
  updateSend();
}

function onState(payload: unknown): void {
  if (!isSnapshot(payload) || payload.sequence <= lastSequence) return;
  lastSequence = payload.sequence;
  lastToken = payload.token;
  inFlight = payload.inFlight.length > 0;
  updateSend();
  render(payload);
}

async function start(): Promise<void> {
  applyTheme();
  const onStorage = (event: StorageEvent): void => {
    if (event.key === null || event.key === 'pref-theme') applyTheme();
  };
  window.addEventListener('storage', onStorage);
  window.addEventListener('focus', applyTheme);
  window.addEventListener('pagehide', (event) => {
    if (event.persisted) return;
    window.removeEventListener('storage', onStorage);
    window.removeEventListener('focus', applyTheme);
  });
  fill();
  const stops = [
    await listen('mossquill:sounding-board:acknowledgment', onAcknowledgment),
    await listen('mossquill:sounding-board:state', onState),
  ];
  try {
    await emitTo(MAIN, 'mossquill:sounding-board:ready', { version: 2 });
  } catch (failure) {
    for (const stop of stops) stop();
    throw failure;
  }
}

if (document.getElementById('sb-window')) {
  start().catch((failure) => {
    status(`Sounding Board connection failed: ${reasonOf(failure)}. Close and reopen this window to retry.`);
    const box = byId<HTMLTextAreaElement>('sb-window-input');
    const send = byId<HTMLButtonElement>('sb-window-send');
    if (box) box.disabled = true;
    if (send) send.disabled = true;
  });
}
