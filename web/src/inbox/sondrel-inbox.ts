/*
 * web/src/inbox: the proposal inbox.
 *
 * The proposal inbox: rewrite proposals that the dictation tool Sondrel leaves in an
 * inbox, checked strictly and shown as A/B proposals over the writer's selection; every
 * outcome is recorded back. Polling stops for good, silently, when the native side
 * answers "unsupported".
 *
 * All work on one request id runs through that id's queue, so a scan, a finalisation and
 * the editor's outcome for the same proposal never interleave.
 *
 * Exported API
 *   startInboxPolling()          boot: scans at once, then 1000 ms after each scan ends
 *   stopInboxPolling()
 *   inboxOutcomeListener         editor extension: records accepted, rejected, refusedStale
 *   checkProposal(request, now)  the content checks of one request (see ProposalCheck)
 *   inboxStateForTests(), resetInboxForTests()
 */
import { EditorView } from '@codemirror/view';
import type { Extension, Transaction } from '@codemirror/state';
import { activePane, appState, type Pane } from '../state/app-state';
import { call } from '../native/api';
import type { InboxRequest, InboxScan } from '../native/commands';
import { showStatus } from '../foundation/status';
import { addProposal, proposalField, removeProposal } from '../editor/proposals';
import { reasonOf } from '../native/failure';

export const SCAN_PAUSE_MS = 1000;
const MAX_TEXT = 16384;
const MAX_INSTRUCTION = 200;
const EXPIRY_MS = 120000;
const FUTURE_LIMIT_MS = 5000;
const ID_PREFIX = 'sondrel-';

const FINAL_OUTCOMES = new Set(['accepted', 'rejected', 'refusedStale', 'expired', 'refusedInvalid']);
type Outcome = 'accepted' | 'rejected' | 'refusedStale' | 'expired' | 'refusedInvalid';

export type { InboxRequest };

interface InboxEntry {
  id: string;
  revision: string;
  view: EditorView;
  pane: Pane;
  state: 'shown' | 'finalizing';
  status: Outcome | null;
  failures: number;
  inFlight: boolean;
  warned: boolean;
}

interface Target {
  pane: Pane;
  view: EditorView;
  name: string;
  dir: string;
  generation: number;
  from: number;
  to: number;
}

const inboxEntries = new Map<string, InboxEntry>();
const inboxQueues = new Map<string, Promise<void>>();
const runningRecords = new WeakMap<InboxEntry, Promise<void>>();
let pollingActive = false;
let pollingStopped = false;
let inboxErrorReported = false;
let pollTimer: ReturnType<typeof setTimeout> | null = null;
let pollGeneration = 0;

function enqueue(id: string, work: () => Promise<void>): Promise<void> {
  const previous = inboxQueues.get(id) ?? Promise.resolve();
  const link = previous.then(work).catch(() => undefined);
  inboxQueues.set(id, link);
  void link.then(() => {
    if (inboxQueues.get(id) === link) inboxQueues.delete(id);
  });
  return link;
}

async function record(id: string, status: string, expectedRevision: string): Promise<boolean> {
  return !(await call('sondrel_inbox_resolve', { id, status, expectedRevision })).conflict;
}

function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  return reasonOf(failure);
}

// --- content checks ---------------------------------------------------------------------

export interface CheckedProposal {
  createdAt: number;
  original: string;
  replacement: string;
  document: string | null;
}

const collapseSlashes = (path: string) => path.replace(/\/{2,}/g, '/');

function documentPath(value: unknown): string | null | undefined {
  if (value === undefined) return null;
  if (typeof value !== 'string') return undefined;
  if (value.startsWith('file://')) {
    try {
      const url = new URL(value);
      if (url.protocol !== 'file:' || (url.hostname !== '' && url.hostname !== 'localhost')) return undefined;
      return decodeURIComponent(url.pathname);
    } catch {
      return undefined;
    }
  }
  return value.startsWith('/') ? value : undefined;
}

/** The checked proposal, or null when the request is not usable. */
export function checkProposal(request: InboxRequest): CheckedProposal | null {
  if (request.problem !== null && request.problem !== undefined) return null;
  if (typeof request.content !== 'string') return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(request.content);
  } catch {
    return null;
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return null;
  const p = parsed as Record<string, unknown>;
  if (p.version !== 1 || p.id !== request.id || p.source !== 'sondrel') return null;
  if (typeof p.createdAt !== 'string') return null;
  const createdAt = Date.parse(p.createdAt);
  if (Number.isNaN(createdAt)) return null;
  if (typeof p.instruction !== 'string' || p.instruction.length > MAX_INSTRUCTION) return null;
  if (typeof p.original !== 'string' || p.original.length < 1 || p.original.length > MAX_TEXT) return null;
  if (typeof p.replacement !== 'string' || p.replacement.length > MAX_TEXT) return null;
  const document = documentPath(p.document);
  if (document === undefined) return null;
  return { createdAt, original: p.original, replacement: p.replacement, document };
}

// --- targets ----------------------------------------------------------------------------

function proposalsOf(view: EditorView): readonly { id: string }[] {
  return view.state.field(proposalField, false) ?? [];
}

function viewIsLive(pane: Pane, view: EditorView): boolean {
  return !pane.disposed && !pane.closing && pane.view === view && view.dom.isConnected;
}

function findTarget(proposal: CheckedProposal): Target | 'stale' | 'busy' {
  const pane = activePane();
  if (!pane || pane.file === null || pane.preview || pane.closing || pane.disposed) return 'stale';
  const view = pane.view;
  if (!view || !viewIsLive(pane, view)) return 'stale';
  if (proposalsOf(view).length > 0) return 'busy';
  const { from, to } = view.state.selection.main;
  if (from === to || view.state.sliceDoc(from, to) !== proposal.original) return 'stale';
  const dir = appState.workspaceDir;
  if (proposal.document !== null && collapseSlashes(proposal.document) !== collapseSlashes(`${dir}/${pane.file}`)) {
    return 'stale';
  }
  return { pane, view, name: pane.file, dir, generation: appState.workspaceGeneration, from, to };
}

function sameTarget(a: Target, b: Target | 'stale' | 'busy'): boolean {
  return typeof b === 'object' && a.pane === b.pane && a.view === b.view && a.name === b.name && a.dir === b.dir
    && a.generation === b.generation && a.from === b.from && a.to === b.to;
}

// --- finalising -------------------------------------------------------------------------

function finalize(entry: InboxEntry, outcome: Outcome): Promise<void> {
  entry.state = 'finalizing';
  entry.status = outcome;
  const running = runningRecords.get(entry);
  if (entry.inFlight && running) return running;
  entry.inFlight = true;
  const link = enqueue(entry.id, async () => {
    try {
      if (inboxEntries.get(entry.id) !== entry || entry.state !== 'finalizing' || !entry.status) return;
      try {
        // A conflict means the inbox moved on; the outcome needs no further record.
        await record(entry.id, entry.status, entry.revision);
        inboxEntries.delete(entry.id);
      } catch {
        entry.failures += 1;
        if (entry.failures >= 3 && !entry.warned) {
          entry.warned = true;
          showStatus("Couldn't record the Sondrel outcome.");
        }
      }
    } finally {
      entry.inFlight = false;
    }
  });
  runningRecords.set(entry, link);
  return link;
}

// --- processing one request -------------------------------------------------------------

async function processRequest(request: InboxRequest): Promise<void> {
  const { id, revision } = request;
  if (inboxEntries.has(id)) return;
  if (request.existingResult !== null && FINAL_OUTCOMES.has(request.existingResult)) {
    await call('sondrel_inbox_discard', { id, expectedRevision: revision });
    return;
  }
  if (request.existingResult === 'shown') {
    // Shown before this page life (a reload): it cannot be shown again.
    await record(id, 'expired', revision);
    return;
  }
  const proposal = checkProposal(request);
  if (!proposal) {
    await record(id, 'refusedInvalid', revision);
    return;
  }
  const now = Date.now();
  if (proposal.createdAt - now > FUTURE_LIMIT_MS) {
    await record(id, 'refusedInvalid', revision);
    return;
  }
  if (now - proposal.createdAt > EXPIRY_MS) {
    await record(id, 'expired', revision);
    return;
  }
  const target = findTarget(proposal);
  if (target === 'busy') return;
  if (target === 'stale') {
    await record(id, 'refusedStale', revision);
    return;
  }
  let shown = false;
  try {
    shown = await record(id, 'shown', revision);
  } catch {
    shown = false;
  }
  if (!shown || inboxEntries.has(id)) return;
  const entry: InboxEntry = {
    id, revision, view: target.view, pane: target.pane, state: 'shown', status: null,
    failures: 0, inFlight: false, warned: false,
  };
  const refuse = () => {
    inboxEntries.set(id, entry);
    // Runs after this link of the id's queue; awaiting it here would wait for itself.
    void finalize(entry, 'refusedStale');
  };
  if (!sameTarget(target, findTarget(proposal))) {
    refuse();
    return;
  }
  const proposalId = ID_PREFIX + id;
  target.view.dispatch({
    effects: addProposal.of({
      id: proposalId, from: target.from, to: target.to, originalText: proposal.original,
      newText: proposal.replacement, activeVersion: 'B', status: 'done',
    }),
  });
  if (!proposalsOf(target.view).some((p) => p.id === proposalId)) {
    refuse();
    return;
  }
  inboxEntries.set(id, entry);
  showStatus('Sondrel proposed a rewrite: Tab to accept, Esc to reject');
}

// --- scanning ---------------------------------------------------------------------------

function withdraw(entry: InboxEntry): void {
  inboxEntries.delete(entry.id);
  if (!viewIsLive(entry.pane, entry.view)) return;
  const proposalId = ID_PREFIX + entry.id;
  if (proposalsOf(entry.view).some((p) => p.id === proposalId)) {
    entry.view.dispatch({ effects: removeProposal.of(proposalId) });
  }
}

async function scanOnce(): Promise<void> {
  if (pollingStopped) return;
  let answer: InboxScan;
  try {
    answer = await call('sondrel_inbox_scan', { registered: [...inboxEntries.keys()] });
  } catch (failure) {
    pollingStopped = true;
    stopInboxPolling();
    const text = failureText(failure);
    if (text !== 'unsupported' && !inboxErrorReported) {
      inboxErrorReported = true;
      showStatus('Sondrel proposals are off: ' + text);
    }
    return;
  }
  const waits: Promise<void>[] = [];
  for (const entry of [...inboxEntries.values()]) {
    if (entry.state === 'finalizing' && entry.status) waits.push(finalize(entry, entry.status));
  }
  for (const entry of [...inboxEntries.values()]) {
    if (entry.state !== 'shown' || !Object.hasOwn(answer.registered, entry.id)) continue;
    const current = answer.registered[entry.id];
    if (current === null || current !== entry.revision) {
      withdraw(entry);
    } else if (!viewIsLive(entry.pane, entry.view)
      || !proposalsOf(entry.view).some((p) => p.id === ID_PREFIX + entry.id)) {
      waits.push(finalize(entry, 'expired'));
    }
  }
  await Promise.all(waits);
  for (const request of answer.requests) {
    await enqueue(request.id, () => processRequest(request));
  }
}

function schedule(delay: number, generation: number): void {
  pollTimer = setTimeout(() => {
    pollTimer = null;
    void scanOnce().catch(() => undefined).finally(() => {
      if (pollingActive && pollGeneration === generation) schedule(SCAN_PAUSE_MS, generation);
    });
  }, delay);
}

export function startInboxPolling(): void {
  if (pollingActive) return;
  pollingActive = true;
  pollingStopped = false;
  pollGeneration += 1;
  schedule(0, pollGeneration);
}

export function stopInboxPolling(): void {
  pollingActive = false;
  pollGeneration += 1;
  if (pollTimer !== null) clearTimeout(pollTimer);
  pollTimer = null;
}

// --- the editor's outcomes --------------------------------------------------------------

function outcomeOf(tr: Transaction, proposal: { id: string; activeVersion: string }): Outcome {
  const removed = tr.effects.some((e) => e.is(removeProposal) && e.value === proposal.id);
  if (!removed) return 'refusedStale';
  return tr.docChanged && proposal.activeVersion === 'B' ? 'accepted' : 'rejected';
}

export const inboxOutcomeListener: Extension = EditorView.updateListener.of((update) => {
  for (const tr of update.transactions) {
    const before = tr.startState.field(proposalField, false) ?? [];
    if (before.length === 0) continue;
    const after = tr.state.field(proposalField, false) ?? [];
    for (const proposal of before) {
      if (!proposal.id.startsWith(ID_PREFIX) || after.some((p) => p.id === proposal.id)) continue;
      const entry = inboxEntries.get(proposal.id.slice(ID_PREFIX.length));
      if (entry && entry.state === 'shown') void finalize(entry, outcomeOf(tr, proposal));
    }
  }
});

export function inboxStateForTests() {
  return {
    entries: inboxEntries,
    queues: inboxQueues.size,
    pollingActive,
    pollingStopped,
    timerPending: pollTimer !== null,
  };
}

export function resetInboxForTests(): void {
  stopInboxPolling();
  inboxEntries.clear();
  inboxQueues.clear();
  pollingStopped = false;
  inboxErrorReported = false;
}
