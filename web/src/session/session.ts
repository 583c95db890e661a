// web/src/session: the stored writing session of a folder.

import type { EditorView } from '@codemirror/view';
import { appState, type Pane } from '../state/app-state';
import { groupView, slotGroup } from '../foundation/registry';
import { renderedViewPosition, scrollRenderedView } from '../read/rendered-slices';
import { afterNextPaint } from '../foundation/first-frame';

// The stored writing session of one folder: which documents were open in
// which panes, the active pane, carets and scroll offsets.

export interface SessionPane {
  file: string;
  preview: boolean;
  selection: { anchor: number; head: number };
  scrollTop: number;
  scrollLeft: number;
}

export interface WritingSession {
  version: 2;
  activeIndex: number;
  panes: SessionPane[];
}

export const SESSION_SAVE_DELAY_MS = 200;
const MAX_PANES = 4;

let restoring = false;
let restoreToken = 0;
let saveTimer: ReturnType<typeof setTimeout> | null = null;

interface PendingPosition {
  anchor: number;
  head: number;
  scrollTop: number;
  scrollLeft: number;
  valid: () => boolean;
}
const pendingPositions = new WeakMap<Pane, PendingPosition>();
const writtenOffsets = new WeakMap<Pane, { top: number; left: number }>();

// The pane operations the restore drives; the pane module hands them in, so
// the session does not depend on how panes are drawn.
export interface SessionPaneOps {
  createPane(): Pane | undefined;
  openDocumentInPane(name: string, pane: Pane, isCurrent: () => boolean): Promise<boolean | undefined>;
  destroyPane(pane: Pane): void;
  updatePaneGrid(): void;
  setActivePane(id: string): void;
  focusPane(pane: Pane): void;
  announceContextChange(): void;
}
export const sessionPaneOpSlots = slotGroup<SessionPaneOps>('session.pane', {
  createPane: true,
  openDocumentInPane: true,
  destroyPane: true,
  updatePaneGrid: true,
  setActivePane: true,
  focusPane: true,
  announceContextChange: true,
});
const ops = groupView(sessionPaneOpSlots);

export function sessionKey(dir: string): string {
  return 'session_' + dir;
}

export function isRestoringSession(): boolean {
  return restoring;
}

export function setRestoringSession(flag: boolean): void {
  restoring = flag;
  if (flag) cancelSessionSaveTimer();
}

function cancelSessionSaveTimer(): void {
  if (saveTimer !== null) clearTimeout(saveTimer);
  saveTimer = null;
}

const offset = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0);

function previewView(pane: Pane): HTMLElement | null {
  return pane.el.querySelector<HTMLElement>('.markdown-preview');
}

function positionOf(pane: Pane): Omit<SessionPane, 'file' | 'preview'> {
  const pending = pendingPositions.get(pane);
  if (pending) {
    if (pending.valid()) {
      return {
        selection: { anchor: pending.anchor, head: pending.head },
        scrollTop: pending.scrollTop,
        scrollLeft: pending.scrollLeft,
      };
    }
    pendingPositions.delete(pane);
  }
  const view = pane.view;
  const main = view?.state.selection.main;
  const rendered = !view && pane.preview ? previewView(pane) : null;
  const at = view ? { top: view.scrollDOM.scrollTop, left: view.scrollDOM.scrollLeft }
    : rendered ? renderedViewPosition(rendered) : null;
  return {
    selection: { anchor: main?.anchor ?? 0, head: main?.head ?? 0 },
    scrollTop: offset(at?.top),
    scrollLeft: offset(at?.left),
  };
}

export function saveSession(): void {
  cancelSessionSaveTimer();
  const dir = appState.workspaceDir;
  if (restoring || !dir) return;
  const panes = appState.panes.filter((p) => p.file !== null && !p.disposed);
  const activeIndex = Math.max(0, panes.findIndex((p) => p.id === appState.activePaneId));
  const session: WritingSession = {
    version: 2,
    activeIndex,
    panes: panes.map((p) => ({ file: p.file as string, preview: p.preview, ...positionOf(p) })),
  };
  try {
    localStorage.setItem(sessionKey(dir), JSON.stringify(session));
  } catch (failure) {
    console.error('Could not save writing position', failure);
  }
}

export function scheduleSessionSave(): void {
  if (restoring) return;
  cancelSessionSaveTimer();
  const generation = appState.workspaceGeneration;
  saveTimer = setTimeout(() => {
    saveTimer = null;
    if (appState.workspaceGeneration === generation) saveSession();
  }, SESSION_SAVE_DELAY_MS);
}

export function cancelSessionRestore(): void {
  restoreToken += 1;
}

const wholeOffset = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v >= 0 ? Math.floor(v) : 0);

export interface StoredSession {
  activeIndex: number;
  panes: SessionPane[];
}

// Reads a stored value; null when there is none or it cannot be used.
export function parseSession(raw: string | null): StoredSession | null {
  if (raw === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch (failure) {
    console.error('Could not read writing session', failure);
    return null;
  }
  let entries: unknown[];
  let storedActive = 0;
  if (Array.isArray(value)) {
    entries = value;
  } else if (value && typeof value === 'object' && (value as { version?: unknown }).version === 2
    && Array.isArray((value as { panes?: unknown }).panes)) {
    entries = (value as { panes: unknown[] }).panes;
    const a = (value as { activeIndex?: unknown }).activeIndex;
    storedActive = typeof a === 'number' ? a : -1;
  } else {
    return null;
  }
  const kept: SessionPane[] = [];
  const editable = new Set<string>();
  let activeIndex = 0;
  entries.forEach((entry, index) => {
    if (!entry || typeof entry !== 'object' || kept.length >= MAX_PANES) return;
    const e = entry as Record<string, unknown>;
    if (typeof e.file !== 'string' || e.file === '') return;
    const preview = e.preview === true || editable.has(e.file);
    if (!preview) editable.add(e.file);
    if (index === storedActive) activeIndex = kept.length;
    const sel = (e.selection && typeof e.selection === 'object' ? e.selection : {}) as Record<string, unknown>;
    kept.push({
      file: e.file,
      preview,
      selection: { anchor: wholeOffset(sel.anchor), head: wholeOffset(sel.head) },
      scrollTop: offset(e.scrollTop),
      scrollLeft: offset(e.scrollLeft),
    });
  });
  return { activeIndex, panes: kept };
}

function applyPosition(pane: Pane, entry: SessionPane, isCurrent: () => boolean): void {
  const length = pane.content.length;
  const anchor = Math.min(entry.selection.anchor, length);
  const head = Math.min(entry.selection.head, length);
  const view = pane.view;
  if (view) {
    const doc = view.state.doc;
    const file = pane.file;
    view.dispatch({ selection: { anchor, head } });
    const valid = () => isCurrent() && !pane.disposed && pane.file === file && pane.view === view
      && view.state.doc === doc && view.state.selection.main.anchor === anchor && view.state.selection.main.head === head;
    pendingPositions.set(pane, { anchor, head, scrollTop: entry.scrollTop, scrollLeft: entry.scrollLeft, valid });
    view.requestMeasure({
      key: 'mossquill-session-scroll',
      read: () => null,
      write: (_m, v: EditorView) => {
        if (!valid()) {
          pendingPositions.delete(pane);
          return;
        }
        v.scrollDOM.scrollTop = entry.scrollTop;
        v.scrollDOM.scrollLeft = entry.scrollLeft;
        writtenOffsets.set(pane, { top: v.scrollDOM.scrollTop, left: v.scrollDOM.scrollLeft });
        pendingPositions.delete(pane);
        saveSession();
      },
    });
  } else {
    const rendered = previewView(pane);
    if (rendered) scrollRenderedView(rendered, entry.scrollTop, entry.scrollLeft);
  }
}

export async function restoreSession(): Promise<void> {
  const o = ops;
  restoreToken += 1;
  const token = restoreToken;
  const generation = appState.workspaceGeneration;
  const dir = appState.workspaceDir;
  const isCurrent = () => restoreToken === token && appState.workspaceGeneration === generation
    && appState.workspaceDir === dir;
  setRestoringSession(true);
  try {
    let stored: StoredSession | null = null;
    try {
      stored = parseSession(localStorage.getItem(sessionKey(dir)));
    } catch {
      stored = null;
    }
    const kept: Array<{ pane: Pane; entry: SessionPane }> = [];
    let noted: Pane | null = null;
    for (const [index, entry] of (stored?.panes ?? []).entries()) {
      if (!isCurrent()) return;
      const pane = o.createPane();
      if (!pane) break;
      pane.preview = entry.preview;
      // A reference of a long document takes far longer to render than its
      // writing pane: the panes shown so far are drawn first, in the layout
      // they keep, and the reference fills its place a frame later.
      if (entry.preview && kept.length > 0) {
        o.updatePaneGrid();
        await afterNextPaint();
        if (!isCurrent()) return;
      }
      const shown = await o.openDocumentInPane(entry.file, pane, isCurrent);
      if (!isCurrent()) return;
      if (!shown) {
        o.destroyPane(pane);
        continue;
      }
      kept.push({ pane, entry });
      if (index === stored?.activeIndex) noted = pane;
    }
    if (!isCurrent()) return;
    if (appState.panes.length === 0) o.createPane();
    o.updatePaneGrid();
    const active = noted ?? appState.panes[0];
    if (active) {
      o.setActivePane(active.id);
      o.focusPane(active);
    }
    for (const { pane, entry } of kept) applyPosition(pane, entry, isCurrent);
  } finally {
    if (restoreToken === token) {
      setRestoringSession(false);
      if (isCurrent()) {
        saveSession();
        o.announceContextChange();
      }
    }
  }
}

export function userScrolled(pane: Pane): boolean {
  if (restoring || pendingPositions.has(pane)) return false;
  const written = writtenOffsets.get(pane);
  const scroller = pane.view?.scrollDOM;
  if (written && scroller && scroller.scrollTop === written.top && scroller.scrollLeft === written.left) return false;
  writtenOffsets.delete(pane);
  return true;
}

export function hasPendingPosition(pane: Pane): boolean {
  return pendingPositions.has(pane);
}
