/*
 * Structural Review: three to five critiques of a chosen scope, each tied to a verbatim
 * quote found in the text and marked there; the marks follow edits (an edited passage
 * turns "stale", a deleted one disappears) and the side panel inside the pane lists them.
 * Opening the panel sends nothing; only Run review does, after the writer's consent.
 *
 * Exported API
 *   critiqueExtensions, critiqueMarksChanged(update), critiqueMarkField, setCritiqueMarks, showCritiqueMarks
 *   toggleStructuralReview(pane), openReviewPanel(pane), closeReviewPanel(pane), hideReviewPanel()
 *   runStructuralReview(pane), refreshReviewContext(pane), renderCritiqueList(pane)
 *   closeReviewFor(pane, close), closeFocusedReviewPanel(), resetStructuralReview()
 *   isReviewOpenFor(pane)       whether the pane's review is open (its panel shows while the pane is active)
 *   reviewScopeOf(view, kind), mapMarks(...)  (pure parts, for tests)
 */
import { type Extension, type Range, StateEffect, StateField } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, type ViewUpdate } from '@codemirror/view';
import { activePane, appState, type Pane } from '../state/app-state';
import { setInert, updateInertState } from '../foundation/overlays';
import { el } from '../foundation/element';
import {
  type AiConfig, type CritiqueEntry, CONSENT_DESCRIPTIONS, loadAiConfig, requestAiConsent, requestCritiques,
} from './client';
import { anchorQuote, normalizeForAnchoring } from './quote-anchoring';

export type CritiqueState = 'active' | 'stale' | 'unanchored' | 'resolved';

export interface Critique extends CritiqueEntry {
  id: string;
  state: CritiqueState;
  confidence: 'exact' | 'approximate' | null;
}

export interface CritiqueMark {
  critiqueId: string;
  state: 'active' | 'stale';
  confidence: 'exact' | 'approximate' | null;
  from: number;
  to: number;
}

export const setCritiqueMarks = StateEffect.define<CritiqueMark[]>();
export const showCritiqueMarks = StateEffect.define<boolean>();

function sortMarks(marks: CritiqueMark[]): CritiqueMark[] {
  return marks.filter((m) => m.from < m.to).sort((a, b) => a.from - b.from || a.to - b.to);
}

export const critiqueMarkField = StateField.define<CritiqueMark[]>({
  create: () => [],
  update(marks, tr) {
    let next = marks;
    if (tr.docChanged && marks.length > 0) {
      next = [];
      for (const m of marks) {
        const from = tr.changes.mapPos(m.from, 1);
        const to = tr.changes.mapPos(m.to, -1);
        if (from >= to) continue;
        let touched = false;
        tr.changes.iterChangedRanges((_fa, _ta, fromB, toB) => {
          if (fromB <= to && toB >= from) touched = true;
        });
        next.push({ ...m, from, to, state: touched ? 'stale' : m.state });
      }
    }
    for (const e of tr.effects) if (e.is(setCritiqueMarks)) next = sortMarks(e.value.map((m) => ({ ...m })));
    return next;
  },
});

const marksShown = StateField.define<boolean>({
  create: () => false,
  update(on, tr) {
    for (const e of tr.effects) if (e.is(showCritiqueMarks)) on = e.value;
    return on;
  },
});

function markClass(m: CritiqueMark): string {
  if (m.state === 'stale') return 'cm-critique-stale';
  return m.confidence === 'approximate' ? 'cm-critique-approx' : 'cm-critique-exact';
}

const markDecorations = EditorView.decorations.compute([critiqueMarkField, marksShown], (state): DecorationSet => {
  if (!state.field(marksShown)) return Decoration.none;
  const ranges: Range<Decoration>[] = state.field(critiqueMarkField)
    .map((m) => Decoration.mark({ class: markClass(m), attributes: { 'data-critique-id': m.critiqueId } }).range(m.from, m.to));
  return Decoration.set(ranges, true);
});

export const critiqueExtensions: Extension = [critiqueMarkField, marksShown, markDecorations];

export function critiqueMarksChanged(update: ViewUpdate): boolean {
  return update.startState.field(critiqueMarkField, false) !== update.state.field(critiqueMarkField, false);
}

// The review record of a pane and the panel.

interface ReviewSession {
  view: EditorView;
  file: string | null;
  directory: string;
  workspace: number;
  panel: HTMLElement;
  list: HTMLElement;
  generation: number;
  loadingConfig: boolean;
  message: string;
  config: AiConfig | null;
  controller: AbortController | null;
  runningDoc: unknown;
  runningScope: string | null;
  confirming: boolean;
}

const sessions = new Map<Pane, ReviewSession>();

// Whether a pane's review is open and what it found; kept here rather than on the
// pane, and kept while the pane's editor is rebuilt.
interface PaneReview {
  open: boolean;
  critiques: Critique[];
}
const reviews = new WeakMap<Pane, PaneReview>();

function reviewOf(pane: Pane): PaneReview {
  let review = reviews.get(pane);
  if (!review) {
    review = { open: false, critiques: [] };
    reviews.set(pane, review);
  }
  return review;
}

export const isReviewOpenFor = (pane: Pane): boolean => reviews.get(pane)?.open === true;
let panelPane: Pane | null = null;
let layout: 'side' | 'sheet' | 'cover' | null = null;
let observer: ResizeObserver | null = null;

const byId = <T extends HTMLElement>(id: string): T | null => document.getElementById(id) as T | null;
const panelEl = (): HTMLElement | null => byId('review-panel');
const listEl = (): HTMLElement | null => byId('review-critiques-list');

function paneLive(pane: Pane): boolean {
  return appState.panes.includes(pane) && !pane.disposed && !pane.closing && !pane.preview && pane.view !== null;
}

function isCurrent(pane: Pane, s: ReviewSession | undefined = sessions.get(pane)): boolean {
  return !!s && sessions.get(pane) === s && paneLive(pane) && pane.view === s.view && pane.file === s.file
    && appState.workspaceDir === s.directory && appState.workspaceGeneration === s.workspace
    && activePane() === pane && isReviewOpenFor(pane) && panelPane === pane && panelEl() === s.panel && listEl() === s.list;
}

function scopeKind(): string {
  const value = byId<HTMLSelectElement>('review-scope-select')?.value;
  return value === 'selection' || value === 'vicinity' || value === 'viewport' ? value : 'full';
}

export interface ReviewScope {
  kind: string;
  from: number;
  to: number;
  text: string;
}

export function reviewScopeOf(view: EditorView, kind: string): ReviewScope {
  const doc = view.state.doc;
  let from = 0;
  let to = doc.length;
  if (kind === 'selection') ({ from, to } = view.state.selection.main);
  else if (kind === 'vicinity') {
    const head = view.state.selection.main.head;
    from = Math.max(0, head - 5000);
    to = Math.min(doc.length, head + 5000);
  } else if (kind === 'viewport') {
    const ranges = view.visibleRanges;
    from = ranges.length > 0 ? ranges[0].from : 0;
    to = ranges.length > 0 ? ranges[ranges.length - 1].to : 0;
  }
  return { kind, from, to, text: doc.sliceString(from, to) };
}

function destinationLine(s: ReviewSession): string {
  if (s.loadingConfig) return 'Loading AI configuration...';
  const c = s.config;
  if (!c || c.provider === 'disabled') return 'AI unavailable. Choose a provider in Preferences.';
  try {
    return `${c.provider} / ${c.model} at ${new URL(c.baseUrl).hostname}`;
  } catch {
    return 'AI destination is invalid. Check Preferences.';
  }
}

function updateContext(pane: Pane, s: ReviewSession): void {
  const scope = reviewScopeOf(s.view, scopeKind());
  const line = byId('review-context');
  if (line) {
    let text = `${pane.file ?? 'Untitled document'} · ${scope.kind} · ${scope.text.length.toLocaleString()} characters · ${destinationLine(s)}`;
    if (scope.text === '') text += ' Select text or choose a nonempty scope.';
    line.textContent = text;
  }
  const run = byId<HTMLButtonElement>('review-reevaluate-btn');
  if (run) {
    run.disabled = s.loadingConfig || !s.config || s.config.provider === 'disabled' || scope.text === ''
      || s.controller !== null || s.confirming;
  }
}

function stopRun(s: ReviewSession): void {
  s.generation += 1;
  if (s.controller) {
    s.message = 'Review stopped. Run review when ready.';
    s.controller.abort();
  }
  s.controller = null;
  s.runningDoc = null;
  s.runningScope = null;
}

function applyLayout(pane: Pane): void {
  const rect = pane.el.getBoundingClientRect();
  const before = layout;
  let next: 'side' | 'sheet' | 'cover';
  if (rect.width >= 720) next = 'side';
  else if (rect.height >= 320) {
    next = 'sheet';
    const sheet = Math.min(320, Math.max(160, Math.round(rect.height * 0.4)));
    pane.el.style.setProperty('--review-sheet', `${sheet}px`);
  } else next = 'cover';
  layout = next;
  pane.el.classList.remove('review-side', 'review-sheet', 'review-cover');
  pane.el.classList.add(`review-${next}`);
  const editor = pane.view?.dom ?? null;
  const panel = panelEl();
  if (next === 'cover') {
    const focusInEditor = editor !== null && editor.contains(document.activeElement);
    if (editor) setInert(editor, true);
    if (before !== 'cover' && (before === null || focusInEditor) && panel && !panel.contains(document.activeElement)) {
      panel.querySelector<HTMLElement>('select, button:not([disabled])')?.focus();
    }
  } else if (editor) setInert(editor, false);
}

function hidePanelElement(): void {
  const panel = panelEl();
  const pane = panelPane;
  if (pane) {
    const s = sessions.get(pane);
    if (s) stopRun(s);
    if (s && pane.view === s.view) s.view.dispatch({ effects: showCritiqueMarks.of(false) });
    pane.el.classList.remove('review-panel-open', 'review-side', 'review-sheet', 'review-cover');
    if (pane.view) setInert(pane.view.dom, false);
  }
  observer?.disconnect();
  observer = null;
  layout = null;
  if (panel) {
    panel.classList.remove('active');
    panel.setAttribute('aria-hidden', 'true');
    setInert(panel, true);
  }
  panelPane = null;
  updateInertState();
}

export function hideReviewPanel(): void {
  if (panelPane) hidePanelElement();
}

function returnPanelToRoot(): void {
  const panel = panelEl();
  const app = byId('app');
  const container = byId('editor-container');
  if (panel && app && panel.parentElement !== app) {
    if (container && container.parentElement === app) container.after(panel);
    else app.appendChild(panel);
  }
}

async function loadConfig(pane: Pane, s: ReviewSession): Promise<void> {
  s.generation += 1;
  const generation = s.generation;
  s.config = null;
  s.loadingConfig = true;
  updateContext(pane, s);
  try {
    const config = await loadAiConfig();
    if (!isCurrent(pane, s) || s.generation !== generation) return;
    s.config = config;
    s.loadingConfig = false;
    updateContext(pane, s);
  } catch {
    if (!isCurrent(pane, s) || s.generation !== generation) return;
    s.loadingConfig = false;
    s.message = 'AI configuration could not load. Check Preferences and reopen review.';
    renderCritiqueList(pane);
    updateContext(pane, s);
  }
}

export function openReviewPanel(pane: Pane): void {
  if (activePane() !== pane || !paneLive(pane)) return;
  const panel = panelEl();
  const list = listEl();
  const view = pane.view;
  if (!panel || !list || !view) return;
  if (panelPane && panelPane !== pane) hidePanelElement();
  const existing = sessions.get(pane);
  if (existing && isCurrent(pane, existing)) {
    refreshReviewContext(pane);
    renderCritiqueList(pane);
    return;
  }
  let s = existing;
  if (!s || s.view !== view || s.file !== pane.file || s.directory !== appState.workspaceDir
    || s.workspace !== appState.workspaceGeneration || s.panel !== panel || s.list !== list) {
    if (s) stopRun(s);
    s = {
      view, file: pane.file, directory: appState.workspaceDir, workspace: appState.workspaceGeneration, panel, list,
      generation: 0, loadingConfig: false, message: '', config: null, controller: null, runningDoc: null,
      runningScope: null, confirming: false,
    };
    sessions.set(pane, s);
  }
  reviewOf(pane).open = true;
  panelPane = pane;
  pane.el.appendChild(panel);
  panel.classList.add('active');
  panel.setAttribute('aria-hidden', 'false');
  setInert(panel, false);
  pane.el.classList.add('review-panel-open');
  updateInertState();
  applyLayout(pane);
  observer?.disconnect();
  if (typeof ResizeObserver !== 'undefined') {
    observer = new ResizeObserver(() => {
      if (panelPane === pane) applyLayout(pane);
    });
    observer.observe(pane.el);
  }
  view.dispatch({ effects: showCritiqueMarks.of(true) });
  renderCritiqueList(pane);
  void loadConfig(pane, s);
}

export function closeReviewPanel(pane: Pane): void {
  reviewOf(pane).open = false;
  const s = sessions.get(pane);
  if (s) stopRun(s);
  if (panelPane !== pane) return;
  const panel = panelEl();
  const focusBack = layout === 'cover' || (panel !== null && panel.contains(document.activeElement));
  hidePanelElement();
  if (focusBack) pane.view?.focus();
}

export function toggleStructuralReview(pane: Pane): void {
  if (isReviewOpenFor(pane) && panelPane === pane) closeReviewPanel(pane);
  else openReviewPanel(pane);
}

export function refreshReviewContext(pane: Pane): void {
  const s = sessions.get(pane);
  if (!s || !isCurrent(pane, s)) return;
  if (s.controller) {
    if (s.view.state.doc === s.runningDoc && scopeKind() === s.runningScope) {
      updateContext(pane, s);
      return;
    }
    stopRun(s);
    s.message = 'Document or scope changed. Run review again when ready.';
    renderCritiqueList(pane);
  }
  updateContext(pane, s);
}

function critiquesOf(pane: Pane): Critique[] {
  return reviewOf(pane).critiques;
}

function replaceMarks(view: EditorView, marks: CritiqueMark[]): void {
  view.dispatch({ effects: setCritiqueMarks.of(marks) });
}

export async function runStructuralReview(pane: Pane): Promise<void> {
  let s = sessions.get(pane);
  if (!s || !isCurrent(pane, s)) {
    openReviewPanel(pane);
    s = sessions.get(pane);
    if (!s || !isCurrent(pane, s)) return;
  }
  if (s.confirming || s.controller) return;
  if (s.loadingConfig || !s.config) {
    s.message = 'Wait for the displayed AI destination before running review. Reopen review if unavailable.';
    renderCritiqueList(pane);
    return;
  }
  stopRun(s);
  s.message = '';
  const session = s;
  const generation = s.generation;
  const view = s.view;
  const doc = view.state.doc;
  const selection = view.state.selection;
  const kind = scopeKind();
  const alive = (): boolean => isCurrent(pane, session) && session.generation === generation;
  const unchanged = (): boolean => alive() && view.state.doc === doc && view.state.selection.eq(selection) && scopeKind() === kind;
  updateContext(pane, s);
  const scope = reviewScopeOf(view, kind);
  const config = s.config;
  if (config.provider === 'disabled' || scope.text === '') {
    s.message = 'Choose an AI provider and a nonempty review scope before running review.';
    renderCritiqueList(pane);
    return;
  }
  s.confirming = true;
  updateContext(pane, s);
  try {
    if (!(await requestAiConsent('structural-review', CONSENT_DESCRIPTIONS['structural-review'], config, unchanged))) return;
    if (!unchanged()) return;
    const controller = new AbortController();
    s.controller = controller;
    s.runningDoc = doc;
    s.runningScope = kind;
    s.message = 'Analyzing the chosen text...';
    s.confirming = false;
    renderCritiqueList(pane);
    updateContext(pane, s);
    let entries: CritiqueEntry[];
    try {
      entries = await requestCritiques(scope.text, controller.signal, config);
    } catch {
      if (alive()) s.message = 'Review failed. Check your AI settings or try again. No document text was changed.';
      return;
    }
    if (!alive()) return;
    if (view.state.doc !== doc) {
      s.message = 'Document changed. Run review again when ready.';
      return;
    }
    const normalised = normalizeForAnchoring(scope.text);
    const taken: Array<[number, number]> = [];
    const marks: CritiqueMark[] = [];
    const critiques: Critique[] = entries.map((entry, index) => {
      const critique: Critique = { ...entry, id: `review-${generation}-${index}`, state: 'active', confidence: null };
      const anchor = anchorQuote(normalised, entry.quote, taken);
      if (!anchor) {
        critique.state = 'unanchored';
        return critique;
      }
      critique.confidence = anchor.confidence;
      taken.push([anchor.from, anchor.to]);
      marks.push({
        critiqueId: critique.id, state: 'active', confidence: anchor.confidence,
        from: scope.from + anchor.from, to: scope.from + anchor.to,
      });
      return critique;
    });
    reviewOf(pane).critiques = critiques;
    s.message = critiques.length === 0 ? 'No structural concerns returned for this scope.' : '';
    replaceMarks(view, marks);
  } catch {
    if (alive()) s.message = 'Review failed. Check your AI settings or try again. No document text was changed.';
  } finally {
    session.confirming = false;
    if (alive()) {
      session.controller = null;
      session.runningDoc = null;
      session.runningScope = null;
      renderCritiqueList(pane);
      updateContext(pane, session);
    }
  }
}

function card(pane: Pane, s: ReviewSession, critique: Critique, mark: CritiqueMark | undefined): HTMLElement {
  const badge = critique.state === 'unanchored' ? el('span', { class: 'critique-badge', text: 'Unanchored' })
    : critique.state === 'stale' ? el('span', { class: 'critique-badge critique-badge-stale', text: 'Edited' })
    : el('span', { class: 'critique-badge', text: critique.category });
  const openMark = () => {
    const current = critiquesOf(pane).find((c) => c.id === critique.id);
    const now = s.view.state.field(critiqueMarkField, false)?.find((m) => m.critiqueId === critique.id);
    if (!current || current.state === 'resolved' || !now) return;
    if (layout === 'cover') closeReviewPanel(pane);
    s.view.dispatch({ selection: { anchor: now.from, head: now.to }, effects: EditorView.scrollIntoView(now.from, { y: 'center' }) });
    s.view.focus();
  };
  const ignore = () => {
    critique.state = 'resolved';
    const remaining = s.view.state.field(critiqueMarkField, false) ?? [];
    replaceMarks(s.view, remaining.filter((m) => m.critiqueId !== critique.id));
    renderCritiqueList(pane);
  };
  return el(
    'div',
    { class: 'critique-card', attrs: { 'data-critique-id': critique.id } },
    badge,
    el(
      'button',
      { class: 'critique-open', attrs: { type: 'button', disabled: !mark }, on: { click: openMark } },
      el('span', { class: 'critique-quote', text: critique.quote }),
      el('span', { class: 'critique-feedback-text', text: critique.feedback }),
    ),
    el('button', {
      class: 'critique-ignore',
      attrs: { type: 'button', 'aria-label': 'Ignore this critique' },
      text: 'Ignore',
      on: { click: ignore },
    }),
  );
}

export function renderCritiqueList(pane: Pane): void {
  const s = sessions.get(pane);
  if (!s) {
    if (isReviewOpenFor(pane) && activePane() === pane) openReviewPanel(pane);
    return;
  }
  if (!isCurrent(pane, s)) return;
  const marks = s.view.state.field(critiqueMarkField, false) ?? [];
  const critiques = critiquesOf(pane);
  for (const c of critiques) {
    if (c.state === 'unanchored' || c.state === 'resolved') continue;
    const mark = marks.find((m) => m.critiqueId === c.id);
    c.state = mark ? mark.state : 'resolved';
  }
  const nodes: HTMLElement[] = [];
  const unresolved = critiques.filter((c) => c.state !== 'resolved');
  const message = s.message !== '' ? s.message
    : unresolved.length === 0 ? 'Choose a scope, check the destination, then Run review. Opening this panel sends no text.' : '';
  if (message !== '') nodes.push(el('p', { class: 'critique-message', text: message }));
  for (const c of unresolved) nodes.push(card(pane, s, c, marks.find((m) => m.critiqueId === c.id)));
  s.list.replaceChildren(...nodes);
}

export function closeReviewFor(pane: Pane, close: boolean): void {
  if (panelPane === pane) hidePanelElement();
  returnPanelToRoot();
  if (close) {
    reviewOf(pane).open = false;
    const s = sessions.get(pane);
    if (s) stopRun(s);
    sessions.delete(pane);
  }
}

export function showReviewFor(pane: Pane): void {
  openReviewPanel(pane);
}

export function closeFocusedReviewPanel(): boolean {
  const panel = panelEl();
  const pane = panelPane;
  if (!pane || !panel || !panel.contains(document.activeElement)) return false;
  closeReviewPanel(pane);
  return true;
}

export function resetStructuralReview(): void {
  for (const s of sessions.values()) stopRun(s);
  sessions.clear();
  observer?.disconnect();
  observer = null;
  panelPane = null;
  layout = null;
}
