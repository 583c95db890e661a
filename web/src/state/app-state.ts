/*
 * web/src/state: the shared page state.
 *
 * Shared page state: module-level values with one setter each.
 *
 * Exported API
 *   appState                      read-only view of every value below (read it directly)
 *     .workspaceDir               absolute folder path, '' = no folder (initial: storage "workspace")
 *     .workspaceGeneration        folder generation counter, +1 on every setWorkspace
 *     .documentList               relative document names as last listed
 *     .documentIndex              Fuse index over documentList, threshold 0.4
 *     .typewriterPosition         0 Off, 1 Top, 2 Middle, 3 Bottom ("mossquill_typewriter")
 *     .focusMode                  "mossquill_focus" === "true"
 *     .localHighlighting          "mossquill_review" === "true" (shown as "Review")
 *     .cleanMode                  false only when "mossquill_clean_mode" === "false"
 *     .recentFiles                most recent first, at most 10
 *     .panes                      ordered open panes (at most four; the pane module owns them)
 *     .activePaneId, .zoomedPaneId
 *   setWorkspace(path)            folder switch: generation + 1, revision cache cleared
 *                                 (the caller stores "workspace" itself)
 *   knownRevision(name) / rememberRevision(name, revision)
 *   setDocumentList(list)         also rebuilds documentIndex
 *   setTypewriterPosition / setFocusMode / setLocalHighlighting / setCleanMode /
 *   setRecentFiles / setPanes / setActivePaneId / setZoomedPaneId
 *                                 in-memory only: whoever toggles a mode stores its flag
 *   activePane()                  the pane whose id is activePaneId, else null
 *   escapeHtml(text), formatUnixTime(seconds), neighbourPaneIndex(index, count, key),
 *   countWords(text)
 *   readStored(key) / writeStored(key, value)
 *                                 local storage that never throws (null / false on failure)
 *
 * `Pane` is declared here so every area can read the fields it needs; the pane
 * module may add fields with `declare module '../state/app-state' { interface Pane { … } }`.
 * A feature whose per-pane state only it reads keeps that state in its own module, in a
 * WeakMap keyed by the pane (ghost text, Structural Review, the editor's local checks and
 * its comparison).
 */
import Fuse from 'fuse.js';
import type { EditorView } from '@codemirror/view';
import { setActiveEditorReader } from '../foundation/focus';

export interface Pane {
  id: string;
  el: HTMLElement;
  file: string | null;
  revision: string | null;
  content: string;
  wordCount: number;
  preview: boolean;
  view: EditorView | null;
  dirty: boolean;
  saveGeneration: number;
  savePromise?: Promise<unknown>;
  saveTimeout?: ReturnType<typeof setTimeout>;
  closing: boolean;
  disposed: boolean;
}

export const DOCUMENT_MATCH_THRESHOLD = 0.4;

export function readStored(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): boolean {
  try {
    globalThis.localStorage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

function readTypewriter(): number {
  const raw = readStored('mossquill_typewriter');
  if (raw === null) return 0;
  const n = Number.parseInt(raw, 10);
  return Number.isInteger(n) && n >= 0 && n <= 3 ? n : 0;
}

function makeIndex(list: readonly string[]): Fuse<string> {
  return new Fuse([...list], { threshold: DOCUMENT_MATCH_THRESHOLD });
}

interface AppStateValues {
  workspaceDir: string;
  workspaceGeneration: number;
  documentList: readonly string[];
  documentIndex: Fuse<string>;
  typewriterPosition: number;
  focusMode: boolean;
  localHighlighting: boolean;
  cleanMode: boolean;
  recentFiles: readonly string[];
  panes: Pane[];
  activePaneId: string | null;
  zoomedPaneId: string | null;
}

const values: AppStateValues = {
  workspaceDir: readStored('workspace') ?? '',
  workspaceGeneration: 0,
  documentList: [],
  documentIndex: makeIndex([]),
  typewriterPosition: readTypewriter(),
  focusMode: readStored('mossquill_focus') === 'true',
  localHighlighting: readStored('mossquill_review') === 'true',
  cleanMode: readStored('mossquill_clean_mode') !== 'false',
  recentFiles: [],
  panes: [],
  activePaneId: null,
  zoomedPaneId: null,
};

/** Read-only view; use the setters to change a value. */
export const appState: Readonly<AppStateValues> = values;

const revisions = new Map<string, string>();

export function setWorkspace(path: string): void {
  values.workspaceDir = path;
  values.workspaceGeneration += 1;
  revisions.clear();
}

export function knownRevision(name: string): string | null {
  return revisions.get(name) ?? null;
}

export function rememberRevision(name: string, revision: string): void {
  revisions.set(name, revision);
}

export function setDocumentList(list: readonly string[]): void {
  values.documentList = [...list];
  values.documentIndex = makeIndex(values.documentList);
}

export function setTypewriterPosition(position: number): void {
  values.typewriterPosition = position;
}
export function setFocusMode(on: boolean): void {
  values.focusMode = on;
}
export function setLocalHighlighting(on: boolean): void {
  values.localHighlighting = on;
}
export function setCleanMode(on: boolean): void {
  values.cleanMode = on;
}
export function setRecentFiles(list: readonly string[]): void {
  values.recentFiles = [...list];
}
export function setPanes(list: Pane[]): void {
  values.panes = list;
}
export function setActivePaneId(id: string | null): void {
  values.activePaneId = id;
}
export function setZoomedPaneId(id: string | null): void {
  values.zoomedPaneId = id;
}

export function activePane(): Pane | null {
  const id = values.activePaneId;
  if (id === null) return null;
  return values.panes.find((p) => p.id === id) ?? null;
}

// The foundation's focus return lands in the active pane's editor.
setActiveEditorReader(() => {
  const pane = activePane();
  return pane && !pane.disposed && pane.view ? pane.view : null;
});

const HTML_ESCAPES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  "'": '&#39;',
  '"': '&quot;',
};

export function escapeHtml(text: string): string {
  return String(text).replace(/[&<>'"]/g, (c) => HTML_ESCAPES[c]);
}

export function formatUnixTime(seconds: number): string {
  return new Date(seconds * 1000).toLocaleString();
}

// Rows: pane count -> from index -> [Left, Right, Up, Down], following the grid layouts.
const NEIGHBOURS: Record<number, number[][]> = {
  2: [
    [1, 1, -1, -1],
    [0, 0, -1, -1],
  ],
  3: [
    [-1, 1, -1, -1],
    [0, -1, -1, 2],
    [0, -1, 1, -1],
  ],
  4: [
    [-1, 1, -1, 2],
    [0, -1, -1, 3],
    [-1, 3, 0, -1],
    [2, -1, 1, -1],
  ],
};
const ARROW_COLUMN = new Map([
  ['ArrowLeft', 0],
  ['ArrowRight', 1],
  ['ArrowUp', 2],
  ['ArrowDown', 3],
]);

export function neighbourPaneIndex(index: number, count: number, key: string): number {
  const rows = Object.hasOwn(NEIGHBOURS, count) ? NEIGHBOURS[count] : undefined;
  const column = ARROW_COLUMN.get(key);
  if (!rows || column === undefined || !Number.isInteger(index) || index < 0 || index >= rows.length) return -1;
  return rows[index][column];
}

export function countWords(text: string): number {
  let count = 0;
  for (const piece of text.split(/\s+/)) if (piece !== '') count += 1;
  return count;
}
