/*
 * Grammar underlines: the visible lines of each pane go to the native
 * `grammar_check` 500 ms after a pause; the issues come back as underlines
 * with a tooltip (hover) or a panel (Mod-Alt-.), F8 / Shift-F8 walk them and show
 * the tooltip of the one they reach,
 * a suggestion replaces the text, Ignore hides an issue page-wide until reload.
 *
 * Exported API
 *   grammarExtensions()                 the extensions, in order
 *   grammarHookSlots                    pane-for(view) and notify(text)
 *   recheckAllGrammar()                 every live view checks now
 *   applySuggestion(view, id, text), ignoreIssue(view, id)
 *   showIssueAtCursor(view), goToIssue(view, direction)
 *   issueFromReply(row, chunkStart, chunkLength, doc)  (for tests)
 *   messageParts(message)               a message's plain and code runs
 *   mergeVisibleLines(view)             the chunks a check sends
 *   grammarMarks, grammarMarksOf(issues)   the underlines (mapped between checks), and built from issues (for tests)
 */
import { StateEffect, StateField, type Extension, type Text, Transaction } from '@codemirror/state';
import {
  closeHoverTooltips,
  Decoration,
  type DecorationSet,
  EditorView,
  hoverTooltip,
  keymap,
  showTooltip,
  type Rect,
  type Tooltip,
  tooltips,
  ViewPlugin,
  type ViewUpdate,
} from '@codemirror/view';
import { recordDiagnostic } from '../foundation/diagnostics';
import { withKeyLabels } from '../foundation/key-labels';
import { groupView, slotGroup } from '../foundation/registry';
import { el } from '../foundation/element';
import { readStored } from '../state/app-state';
import { widenToLines } from './line-reach';
import { call } from '../native/api';

export interface PlacedGrammarIssue {
  id: number;
  from: number;
  to: number;
  message: string;
  kind: string;
  suggestions: string[];
  text: string;
}

const MAX_UNITS = 200_000;
const MAX_SUGGESTIONS = 5;
const PAUSE_MS = 500;

let nextIssueId = 1;
const ignoredIssueKeys = new Set<string>();

export function issueKey(issue: Pick<PlacedGrammarIssue, 'kind' | 'message' | 'text'>): string {
  return `${issue.kind}\u0000${issue.message}\u0000${issue.text}`;
}

// Which pane (id, document) a view shows, null for one closing; the status line.
export interface GrammarHooks {
  paneFor(view: EditorView): { id: string; file: string | null } | null;
  notify(text: string): void;
}
export const grammarHookSlots = slotGroup<GrammarHooks>('grammar', { paneFor: true, notify: true });
const hooks = groupView(grammarHookSlots);

const setIssues = StateEffect.define<PlacedGrammarIssue[]>();
const removeIssues = StateEffect.define<number[]>();
const openIssueEffect = StateEffect.define<number | null>();
const recheck = StateEffect.define<null>();

export const grammarIssues = StateField.define<PlacedGrammarIssue[]>({
  create: () => [],
  update(issues, tr) {
    let next = issues;
    if (tr.docChanged) {
      next = [];
      for (const issue of issues) {
        const from = tr.changes.mapPos(issue.from, 1);
        const to = tr.changes.mapPos(issue.to, -1);
        // An issue the edit did not move stays the same record.
        if (from === issue.from && to === issue.to) next.push(issue);
        else if (from < to) next.push({ ...issue, from, to });
      }
    }
    for (const e of tr.effects) {
      if (e.is(setIssues)) next = e.value;
      else if (e.is(removeIssues)) next = next.filter((i) => !e.value.includes(i.id));
    }
    return next;
  },
});

const grammarMark = Decoration.mark({ class: 'cm-grammar' });

export function grammarMarksOf(issues: readonly PlacedGrammarIssue[]): DecorationSet {
  return Decoration.set(issues.map((i) => grammarMark.range(i.from, i.to)), true);
}

// The underlines of the issues. Between checks they move with the text as the
// issues do (a mark's ends map like an issue's and an emptied mark goes), so
// a keystroke maps the set instead of building it anew, and the editor redraws
// only what the edit touched.
export const grammarMarks = StateField.define<DecorationSet>({
  create: (state) => grammarMarksOf(state.field(grammarIssues, false) ?? []),
  update(marks, tr) {
    if (tr.effects.some((e) => e.is(setIssues) || e.is(removeIssues))) return grammarMarksOf(tr.state.field(grammarIssues));
    return tr.docChanged ? marks.map(tr.changes) : marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// A shown issue survives a new check that finds it again under a new id.
function followIssue(id: number | null, tr: Transaction): number | null {
  if (id === null) return null;
  const after = tr.state.field(grammarIssues, false) ?? [];
  if (after.some((i) => i.id === id)) return id;
  const old = (tr.startState.field(grammarIssues, false) ?? []).find((i) => i.id === id);
  const same = old && after.find((i) => i.from === old.from && i.to === old.to && i.message === old.message && i.text === old.text);
  return same ? same.id : null;
}

export const openIssue = StateField.define<number | null>({
  create: () => null,
  update(open, tr) {
    let next = open;
    if (tr.docChanged || tr.selection) next = null;
    next = followIssue(next, tr);
    for (const e of tr.effects) if (e.is(openIssueEffect)) next = e.value;
    return next;
  },
  provide: (field) =>
    showTooltip.compute([field, grammarIssues], (state): Tooltip | null => {
      const id = state.field(field);
      const issue = id === null ? undefined : state.field(grammarIssues).find((i) => i.id === id);
      if (!issue) return null;
      return { pos: issue.from, end: issue.to, above: true, create: (view) => ({ dom: issueTooltip(view, issue, true) }) };
    }),
});

// The issue F8 or Shift-F8 went to: its tooltip shows without taking the focus,
// so the writer reads it and types on; moving the caret or editing closes it.
const peekIssueEffect = StateEffect.define<number | null>();

export const peekIssue = StateField.define<number | null>({
  create: () => null,
  update(peek, tr) {
    let next = peek;
    if (tr.docChanged || tr.selection) next = null;
    next = followIssue(next, tr);
    for (const e of tr.effects) {
      if (e.is(peekIssueEffect)) next = e.value;
      else if (e.is(openIssueEffect) && e.value !== null) next = null;
    }
    return next;
  },
  provide: (field) =>
    showTooltip.compute([field, grammarIssues], (state): Tooltip | null => {
      const id = state.field(field);
      const issue = id === null ? undefined : state.field(grammarIssues).find((i) => i.id === id);
      if (!issue) return null;
      return { pos: issue.from, end: issue.to, above: true, create: (view) => ({ dom: issueTooltip(view, issue, false) }) };
    }),
});

function inRange(value: unknown, max: number): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= max;
}

/** Accepts one reply row of a chunk, or null when it is malformed. */
export function issueFromReply(row: unknown, chunkStart: number, chunkLength: number, doc: Text): PlacedGrammarIssue | null {
  if (!row || typeof row !== 'object') return null;
  const r = row as Record<string, unknown>;
  if (!inRange(r.from, chunkLength) || !inRange(r.to, chunkLength) || !(r.from < r.to)) return null;
  if (typeof r.message !== 'string' || typeof r.kind !== 'string' || !Array.isArray(r.suggestions)) return null;
  const from = chunkStart + r.from;
  const to = chunkStart + r.to;
  const suggestions = (r.suggestions as unknown[])
    .filter((s): s is string => typeof s === 'string' && s.length <= 500)
    .slice(0, MAX_SUGGESTIONS);
  return {
    id: nextIssueId++,
    from,
    to,
    message: r.message.slice(0, 500),
    kind: r.kind.slice(0, 40),
    suggestions,
    text: doc.sliceString(from, to),
  };
}

// The visible lines, merged where they touch. A line that reaches further
// than a check may hold is left out (it would not be checked), so that no
// pause reads the whole of it.
export function mergeVisibleLines(view: EditorView): { from: number; to: number }[] {
  const chunks: { from: number; to: number }[] = [];
  for (const range of view.visibleRanges) {
    const { from, to, whole } = widenToLines(view.state.doc, range.from, range.to, MAX_UNITS);
    if (!whole) continue;
    const last = chunks[chunks.length - 1];
    if (last && from <= last.to + 1) last.to = Math.max(last.to, to);
    else chunks.push({ from, to });
  }
  return chunks;
}

function grammarEnabled(): boolean {
  return readStored('pref-grammar') !== 'false';
}

function dialect(): 'American' | 'British' {
  return readStored('pref-dialect') === 'British' ? 'British' : 'American';
}

const watchers = new Set<GrammarWatcher>();

class GrammarWatcher {
  generation = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private destroyed = false;
  // A newer check supersedes an older one still in flight, even without an edit.
  private checkSerial = 0;

  constructor(readonly view: EditorView) {
    watchers.add(this);
    this.schedule(PAUSE_MS);
  }

  update(docChanged: boolean, viewportChanged: boolean, recheckNow: boolean): void {
    if (docChanged) this.generation += 1;
    if (recheckNow) this.schedule(0);
    else if (docChanged || viewportChanged) this.schedule(PAUSE_MS);
  }

  schedule(delay: number): void {
    if (this.destroyed) return;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.check();
    }, delay);
  }

  destroy(): void {
    this.destroyed = true;
    this.generation += 1;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    watchers.delete(this);
  }

  private async check(): Promise<void> {
    if (this.destroyed) return;
    if (!grammarEnabled()) {
      if (this.view.state.field(grammarIssues, false)?.length) this.view.dispatch({ effects: setIssues.of([]) });
      return;
    }
    const pane = hooks.paneFor(this.view);
    if (!pane) return;
    const serial = ++this.checkSerial;
    const snapshot = { paneId: pane.id, file: pane.file, generation: this.generation, doc: this.view.state.doc };
    const current = (): boolean => {
      if (this.destroyed || serial !== this.checkSerial || this.generation !== snapshot.generation) return false;
      if (this.view.state.doc !== snapshot.doc) return false;
      const now = hooks.paneFor(this.view);
      return !!now && now.id === snapshot.paneId && now.file === snapshot.file;
    };
    const language = dialect();
    const collected: PlacedGrammarIssue[] = [];
    for (const chunk of mergeVisibleLines(this.view)) {
      const text = snapshot.doc.sliceString(chunk.from, chunk.to);
      if (text.trim() === '' || text.length > MAX_UNITS) continue;
      let rows: unknown[];
      try {
        rows = await call('grammar_check', { text, dialect: language });
      } catch {
        recordDiagnostic('grammar_failed');
        return;
      }
      if (!current()) return;
      for (const row of rows) {
        const issue = issueFromReply(row, chunk.from, text.length, snapshot.doc);
        if (issue && !ignoredIssueKeys.has(issueKey(issue))) collected.push(issue);
      }
    }
    if (current()) this.view.dispatch({ effects: setIssues.of(collected) });
  }
}

const watcherPlugin = ViewPlugin.fromClass(
  class {
    private readonly watcher: GrammarWatcher;
    constructor(view: EditorView) {
      this.watcher = new GrammarWatcher(view);
    }
    update(update: ViewUpdate): void {
      const recheckNow = update.transactions.some((tr) => tr.effects.some((e) => e.is(recheck)));
      this.watcher.update(update.docChanged, update.viewportChanged, recheckNow);
    }
    destroy(): void {
      this.watcher.destroy();
    }
  },
);

export function recheckAllGrammar(): void {
  for (const w of watchers) w.schedule(0);
}

function issuesOf(view: EditorView): PlacedGrammarIssue[] | undefined {
  return view.state.field(grammarIssues, false);
}

export function applySuggestion(view: EditorView, id: number, suggestion: string): boolean {
  const issue = issuesOf(view)?.find((i) => i.id === id);
  if (!issue || !issue.suggestions.includes(suggestion)) return false;
  if (view.state.doc.sliceString(issue.from, issue.to) !== issue.text) {
    view.dispatch({ effects: [removeIssues.of([id]), recheck.of(null)] });
    hooks.notify('The text changed since it was checked. Checking again.');
    return true;
  }
  view.dispatch({
    changes: { from: issue.from, to: issue.to, insert: suggestion },
    effects: removeIssues.of([id]),
    annotations: Transaction.userEvent.of('input.grammar'),
  });
  return true;
}

export function ignoreIssue(view: EditorView, id: number): boolean {
  const issue = issuesOf(view)?.find((i) => i.id === id);
  if (!issue) return false;
  const key = issueKey(issue);
  ignoredIssueKeys.add(key);
  const views = new Set<EditorView>([view, ...[...watchers].map((w) => w.view)]);
  for (const v of views) {
    const matching = (issuesOf(v) ?? []).filter((i) => issueKey(i) === key).map((i) => i.id);
    if (matching.length) v.dispatch({ effects: removeIssues.of(matching) });
  }
  return true;
}

// The issue to show at a position: the first that covers it, or, where findings
// nest (a long sentence and a phrase inside it), the innermost one, so that the
// wider finding does not hide the ones within it. F8 still reaches every one.
export function innermostIssue(
  issues: readonly PlacedGrammarIssue[], covers: (issue: PlacedGrammarIssue) => boolean,
): PlacedGrammarIssue | undefined {
  let best: PlacedGrammarIssue | undefined;
  for (const issue of issues) {
    if (!covers(issue)) continue;
    if (!best || (issue.from >= best.from && issue.to <= best.to && issue.to - issue.from < best.to - best.from)) best = issue;
  }
  return best;
}

const NO_HIGHLIGHTING = withKeyLabels('Turn on local highlighting (Cmd+Shift+E) to see writing issues.');

export function showIssueAtCursor(view: EditorView): boolean {
  const issues = issuesOf(view);
  if (!issues) {
    hooks.notify(NO_HIGHLIGHTING);
    return true;
  }
  const head = view.state.selection.main.head;
  const issue = innermostIssue(issues, (i) => i.from <= head && head <= i.to);
  if (!issue) hooks.notify('No writing issue at the cursor. Use F8 to go to the next one.');
  else view.dispatch({ effects: openIssueEffect.of(issue.id) });
  return true;
}

export function goToIssue(view: EditorView, direction: 1 | -1): boolean {
  const issues = issuesOf(view);
  if (!issues) {
    hooks.notify(NO_HIGHLIGHTING);
    return true;
  }
  if (issues.length === 0) {
    hooks.notify('No writing issues in view.');
    return true;
  }
  const sorted = [...issues].sort((a, b) => a.from - b.from || a.to - b.to);
  const head = view.state.selection.main.head;
  const target =
    direction > 0
      ? sorted.find((i) => i.from > head) ?? sorted[0]
      : [...sorted].reverse().find((i) => i.from < head) ?? sorted[sorted.length - 1];
  view.dispatch({ selection: { anchor: target.from }, scrollIntoView: true, effects: peekIssueEffect.of(target.id) });
  return true;
}

/**
 * Splits a rule message at its backticks: text between a pair is code. A
 * backtick without a partner, or an empty pair, stays as it was written.
 */
export function messageParts(message: string): { text: string; code: boolean }[] {
  const pieces = message.split('`');
  const parts: { text: string; code: boolean }[] = [];
  const add = (text: string, code: boolean) => {
    const last = parts[parts.length - 1];
    if (!code && last && !last.code) last.text += text;
    else if (text !== '' || code) parts.push({ text, code });
  };
  for (let i = 0; i < pieces.length; i++) {
    const closed = i % 2 === 1 && i < pieces.length - 1;
    if (closed && pieces[i] !== '') add(pieces[i], true);
    else if (closed) add('``', false);
    else add(i % 2 === 1 ? '`' + pieces[i] : pieces[i], false);
  }
  return parts;
}

// Tooltips keep to the text column of their editor, not the whole window.
function columnSpace(view: EditorView): Rect {
  const column = view.contentDOM.getBoundingClientRect();
  return { left: column.left, right: column.right, top: 0, bottom: view.dom.ownerDocument.documentElement.clientHeight };
}

// A hover tooltip outlives actions that leave the text as it is (Ignore), so
// it is closed explicitly along with the panel.
function closeAndFocus(view: EditorView): void {
  view.dispatch({ effects: [openIssueEffect.of(null), peekIssueEffect.of(null), closeHoverTooltips] });
  view.focus();
}

/** The tooltip or panel of an issue; all text goes in as text, never markup. */
export function issueTooltip(view: EditorView, issue: PlacedGrammarIssue, panel: boolean): HTMLElement {
  const button = (label: string, className: string, aria: string | null, run: () => void): HTMLButtonElement =>
    el('button', {
      class: className,
      attrs: { type: 'button', 'aria-label': aria },
      text: label,
      on: {
        mousedown: (e) => e.preventDefault(),
        click: () => {
          run();
          closeAndFocus(view);
        },
      },
    });
  const suggestions = issue.suggestions.map((s) => s === ''
    ? button('Remove', 'grammar-suggestion', `Remove "${issue.text}"`, () => applySuggestion(view, issue.id, s))
    : button(s, 'grammar-suggestion', `Replace with "${s}"`, () => applySuggestion(view, issue.id, s)));
  const root = el(
    'div',
    {
      class: panel ? 'grammar-tooltip grammar-panel' : 'grammar-tooltip',
      attrs: { role: panel ? 'dialog' : 'group', 'aria-label': `Writing issue: ${issue.message}` },
    },
    el(
      'p',
      { class: 'grammar-message' },
      ...messageParts(issue.message).map((part) => (part.code ? el('code', { text: part.text }) : part.text)),
    ),
    el(
      'div',
      { class: 'grammar-actions' },
      ...suggestions,
      button('Ignore', 'grammar-ignore', null, () => ignoreIssue(view, issue.id)),
    ),
  );
  // The panel stays within the text column it belongs to.
  root.style.setProperty('--grammar-column', `${Math.floor(view.contentDOM.getBoundingClientRect().width)}px`);
  if (panel) {
    root.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        closeAndFocus(view);
      }
    });
    root.addEventListener('focusout', (e) => {
      const next = e.relatedTarget as Node | null;
      if (next && !root.contains(next)) view.dispatch({ effects: openIssueEffect.of(null) });
    });
    queueMicrotask(() => (root.querySelector('button') as HTMLButtonElement | null)?.focus({ preventScroll: true }));
  }
  return root;
}

const hover = hoverTooltip(
  (view, pos, side) => {
    // A pane that a zoomed pane covers shows none: its text is out of sight.
    const zoomed = view.dom.ownerDocument.querySelector('.editor-pane.zoomed');
    if (zoomed && !zoomed.contains(view.dom)) return null;
    const issue = innermostIssue(issuesOf(view) ?? [], (i) => {
      if (pos < i.from || pos > i.to) return false;
      if (pos === i.from && side < 0) return false;
      if (pos === i.to && side > 0) return false;
      return true;
    });
    if (!issue) return null;
    return { pos: issue.from, end: issue.to, above: true, create: () => ({ dom: issueTooltip(view, issue, false) }) };
  },
  { hideOnChange: true },
);

const grammarKeymap = keymap.of([
  { key: 'Mod-Alt-.', run: showIssueAtCursor },
  { key: 'F8', run: (view) => goToIssue(view, 1) },
  { key: 'Shift-F8', run: (view) => goToIssue(view, -1) },
]);

export function grammarExtensions(): Extension {
  return [grammarIssues, grammarMarks, openIssue, peekIssue, watcherPlugin, hover, grammarKeymap, tooltips({ tooltipSpace: columnSpace })];
}

/** For tests: forget ignored issues. */
export function resetIgnoredIssuesForTests(): void {
  ignoredIssueKeys.clear();
}
