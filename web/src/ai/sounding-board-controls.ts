/*
 * Controls shared by the Sounding Board's embedded panel and its detached window: the
 * scope select, the context and destination line, the cancel button, the empty text, the
 * prompt box sizing and the short error line. Built by id prefix ("sb" in the panel,
 * "sb-window" in the window). Every text is set as text.
 *
 * Exported API
 *   destinationSummary(config), shortenErrorMessage(text, limit = 200), errorDetail(text), autosizePrompt(box, max = 140)
 *   scopeControls(prefix), statusArea(prefix, withFind), cancelButton(prefix), emptyText(prefix), iconButton(...)
 *   renderSoundingBoardControls(prefix, snapshot), renderConversation(log, snapshot, bubbleClass)
 *   wireDestinationToggle(prefix), wireFindLocal(prefix), FIND_LOCAL_EVENT, EMPTY_TEXT
 *   SnapshotView: the part of a snapshot these controls read
 */
import { isLoopbackHostname } from './loopback';
import { el } from '../foundation/element';

export const FIND_LOCAL_EVENT = 'mossquill:find-local-ai';
export const EMPTY_TEXT = 'Ask about your draft. Each message is sent with your chosen context and this conversation to the destination below.';
const LOADING = 'Loading configuration…';

export interface SnapshotView {
  history: Array<{ id: string; role: string; text: string; requestId: number }>;
  inFlight: Array<{ requestId: number; prompt: string }>;
  error: { requestId: number; message: string; prompt?: string } | null;
  context: { target: string; label: string; scope: string; total: number; truncated: boolean; selectionEmpty: boolean };
  destination: string;
  destinationSummary: string;
  omitted: number;
}

export function destinationSummary(config: { provider: string; baseUrl: string } | null | undefined): string {
  if (!config) return LOADING;
  if (config.provider === 'disabled') return 'AI off';
  try {
    const url = new URL(config.baseUrl);
    if (url.host !== '' && isLoopbackHostname(url.hostname)) return 'Local';
  } catch {
    // an unparsable address is not this computer
  }
  return 'Remote';
}

export function shortenErrorMessage(text: string, limit = 200): string {
  let shown = `Request failed: ${errorDetail(text)}`;
  if (shown.length > limit) shown = shown.slice(0, limit - 1).trimEnd() + '…';
  return shown;
}

/**
 * A failure's own words: a provider's JSON body read for its message, without the
 * "Request Failed:" lead-in the client puts before it under any provider's name.
 */
export function errorDetail(text: string): string {
  let message = text;
  const brace = message.indexOf('{');
  if (brace >= 0) {
    try {
      const parsed: unknown = JSON.parse(message.slice(brace));
      const inner = (parsed as { error?: { message?: unknown } } | null)?.error?.message;
      if (typeof inner === 'string' && inner.trim() !== '') message = message.slice(0, brace) + inner.trim();
    } catch {
      // not JSON after all
    }
  }
  return message.replace(/^\s*(?:AI|Anthropic|Gemini|Ollama) Request Failed:\s*/i, '');
}

export function autosizePrompt(box: HTMLTextAreaElement, max = 140): void {
  box.style.height = '';
  if (box.value === '') {
    box.style.overflowY = 'hidden';
    return;
  }
  const style = getComputedStyle(box);
  const border = (parseFloat(style.borderTopWidth) || 0) + (parseFloat(style.borderBottomWidth) || 0);
  const wanted = box.scrollHeight + border;
  box.style.height = `${Math.min(wanted, max)}px`;
  box.style.overflowY = wanted > max ? 'auto' : 'hidden';
}

const SVG = 'http://www.w3.org/2000/svg';
const ICONS: Record<string, string[]> = {
  plus: ['M8 3v10', 'M3 8h10'],
  detach: ['M9 2h5v5', 'M14 2L8 8', 'M12 9v4a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1h4'],
  close: ['M4 4l8 8', 'M12 4l-8 8'],
};

export function iconButton(id: string, label: string, icon: keyof typeof ICONS): HTMLButtonElement {
  const button = el('button', { class: 'sb-icon-button', attrs: { type: 'button', id, 'aria-label': label, title: label } });
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('width', '16');
  svg.setAttribute('height', '16');
  svg.setAttribute('viewBox', '0 0 16 16');
  svg.setAttribute('aria-hidden', 'true');
  for (const d of ICONS[icon]) {
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', d);
    path.setAttribute('fill', 'none');
    path.setAttribute('stroke', 'currentColor');
    path.setAttribute('stroke-width', '1.5');
    path.setAttribute('stroke-linecap', 'round');
    svg.appendChild(path);
  }
  button.appendChild(svg);
  return button;
}

export function scopeControls(prefix: string): HTMLElement {
  const scopes = [['section', 'Current section'], ['selection', 'Selection'], ['document', 'Document'], ['none', 'None']];
  return el(
    'div',
    { class: 'sb-scope' },
    el('label', { class: 'visually-hidden', attrs: { for: `${prefix}-scope` }, text: 'Context' }),
    el(
      'select',
      { class: 'sb-scope sb-scope-select', attrs: { id: `${prefix}-scope` } },
      ...scopes.map(([value, text]) => el('option', { attrs: { value }, text })),
    ),
    iconButton(`${prefix}-new`, 'New conversation', 'plus'),
  );
}

export function statusArea(prefix: string, withFind: boolean): HTMLElement {
  const context = el(
    'div',
    { class: 'sb-context-row sb-context', attrs: { id: `${prefix}-context`, 'aria-live': 'polite' } },
    el('span', { class: 'sb-context-doc' }),
    el('span', { class: 'sb-context-detail' }),
  );
  const find = withFind
    && el('button', {
      class: 'sb-link-button',
      attrs: { type: 'button', id: `${prefix}-find-local`, hidden: true },
      text: 'Find a local model',
    });
  const destination = el('button', {
    class: 'sb-destination',
    attrs: { type: 'button', id: `${prefix}-destination`, 'aria-expanded': 'false', 'aria-controls': `${prefix}-destination-full` },
  });
  return el(
    'div',
    { class: 'sb-status' },
    el('div', { class: 'sb-context-row' }, context, find, destination),
    el('p', { class: 'sb-destination-full', attrs: { id: `${prefix}-destination-full`, hidden: true } }),
  );
}

export function cancelButton(prefix: string): HTMLButtonElement {
  return el('button', {
    class: 'sb-cancel',
    attrs: { type: 'button', id: `${prefix}-cancel`, hidden: true, disabled: true },
    text: 'Cancel response',
  });
}

export function emptyText(prefix: string): HTMLElement {
  return el('p', { class: 'sb-empty', attrs: { id: `${prefix}-empty` }, text: EMPTY_TEXT });
}

const byId = <T extends HTMLElement>(id: string): T | null => document.getElementById(id) as T | null;

function contextDetails(snapshot: SnapshotView): string {
  const c = snapshot.context;
  let details = ` · ${c.scope} · ${Math.min(c.total, 20_000).toLocaleString()} chars`;
  if (c.truncated) details += ` of ${c.total.toLocaleString()} (truncated)`;
  if (snapshot.omitted !== 0) details += ` · ${snapshot.omitted} older turns omitted`;
  return details;
}

function fillDestinationDetails(prefix: string, snapshot: SnapshotView | null): void {
  const full = byId(`${prefix}-destination-full`);
  const context = byId(`${prefix}-context`);
  if (!full) return;
  const destination = snapshot && snapshot.destination !== '' ? snapshot.destination : LOADING;
  const cut = context !== null && context.scrollWidth > context.clientWidth;
  full.replaceChildren(destination);
  if (!full.hidden && cut && context?.title) full.append(document.createElement('br'), context.title);
}

const offered = new WeakMap<HTMLElement, Set<number>>();
const lastSnapshots = new Map<string, SnapshotView>();

export function renderSoundingBoardControls(prefix: string, snapshot: SnapshotView): void {
  lastSnapshots.set(prefix, snapshot);
  const context = byId(`${prefix}-context`);
  if (context) {
    const details = contextDetails(snapshot);
    const [doc, detail] = Array.from(context.children) as HTMLElement[];
    if (doc) doc.textContent = snapshot.context.label;
    if (detail) detail.textContent = details;
    context.title = snapshot.context.label + details;
  }
  const summary = snapshot.destinationSummary || LOADING;
  const destination = byId<HTMLButtonElement>(`${prefix}-destination`);
  if (destination) {
    destination.textContent = `→ ${summary}`;
    destination.setAttribute('aria-label', `AI destination: ${summary}. Show details`);
  }
  fillDestinationDetails(prefix, snapshot);
  const find = byId(`${prefix}-find-local`);
  if (find) find.hidden = summary !== 'AI off';
  const scope = byId<HTMLSelectElement>(`${prefix}-scope`);
  if (scope) scope.value = snapshot.context.scope;
  const cancel = byId<HTMLButtonElement>(`${prefix}-cancel`);
  const input = byId<HTMLTextAreaElement>(`${prefix}-input`);
  if (cancel) {
    const busy = snapshot.inFlight.length > 0;
    const hadFocus = document.activeElement === cancel;
    cancel.hidden = !busy;
    cancel.disabled = !busy;
    if (!busy && hadFocus) input?.focus();
  }
  const error = snapshot.error;
  if (input && error && typeof error.prompt === 'string' && input.value === '') {
    const seen = offered.get(input) ?? new Set<number>();
    offered.set(input, seen);
    if (!seen.has(error.requestId)) {
      seen.add(error.requestId);
      input.value = error.prompt;
      autosizePrompt(input);
    }
  }
  const empty = byId(`${prefix}-empty`);
  if (empty) empty.hidden = snapshot.history.length > 0 || snapshot.inFlight.length > 0;
}

/** One bubble per turn, then the prompt and a "Thinking…" bubble for a request in flight. */
export function renderConversation(log: HTMLElement, snapshot: SnapshotView, bubble: (role: string) => string): void {
  const nodes: HTMLElement[] = [];
  const add = (role: string, text: string): void => {
    nodes.push(el('div', { class: bubble(role), text }));
  };
  for (const turn of snapshot.history) add(turn.role, turn.text);
  for (const pending of snapshot.inFlight) {
    add('user', pending.prompt);
    add('loading', 'Thinking…');
  }
  log.replaceChildren(...nodes);
  log.scrollTop = log.scrollHeight;
}

export function wireDestinationToggle(prefix: string): void {
  const button = byId<HTMLButtonElement>(`${prefix}-destination`);
  const full = byId(`${prefix}-destination-full`);
  if (!button || !full) return;
  button.addEventListener('click', () => {
    full.hidden = !full.hidden;
    button.setAttribute('aria-expanded', String(!full.hidden));
    fillDestinationDetails(prefix, lastSnapshots.get(prefix) ?? null);
  });
}

export function wireFindLocal(prefix: string): void {
  byId(`${prefix}-find-local`)?.addEventListener('click', () => window.dispatchEvent(new Event(FIND_LOCAL_EVENT)));
}
