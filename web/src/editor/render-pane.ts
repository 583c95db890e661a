import { forceParsing } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { appState, type Pane } from '../state/app-state';
import { showStatus } from '../foundation/status';
import { recordDiagnostic } from '../foundation/diagnostics';
import { renderMarkdownSlices } from '../read/markdown-render';
import { SLICE_CHARS, cancelFill, fillInSlices, runningFill } from '../read/rendered-slices';
import { handleReadModeClick } from '../read/link-policy';
import { hydrateImages } from '../read/editor-images';
import { isRestoringSession, scheduleSessionSave } from '../session/session';
import { reasonOf } from '../native/failure';
import { buildExtensions } from './extensions';
import { editorSeams } from './seams';
import { groupView, slotGroup } from '../foundation/registry';

export interface RenderHooks {
  setActivePane(id: string): void;
  focusPane(pane: Pane): void;
  openExternal(address: string): Promise<void>;
}
export const renderHookSlots = slotGroup<RenderHooks>('editor.render', { setActivePane: true, focusPane: true, openExternal: true });
const hooks = groupView(renderHookSlots);

function editableElsewhere(pane: Pane): boolean {
  return appState.panes.some((p) => p !== pane && !p.preview && !p.disposed && p.file === pane.file);
}

function clearPaneElement(pane: Pane): void {
  for (const child of Array.from(pane.el.children)) {
    if (!child.classList.contains('pane-close')) child.remove();
  }
}

function previewHooks(pane: Pane) {
  return {
    currentDocument: () => pane.file,
    documentList: () => appState.documentList,
    openWikiTarget: (target: string) => {
      window.dispatchEvent(new CustomEvent('mossquill:open-wiki-link', { detail: { target } }));
    },
    openExternal: (address: string) => {
      hooks.openExternal(address).catch((failure: unknown) => {
        recordDiagnostic('link_open_failed');
        showStatus(`Could not open the link: ${reasonOf(failure)}`, true);
      });
    },
    notify: (text: string) => showStatus(text),
  };
}

function renderedView(pane: Pane): HTMLElement {
  const existing = pane.el.querySelector<HTMLElement>('.markdown-preview');
  if (existing) return existing;
  const view = document.createElement('div');
  view.className = 'markdown-preview';
  view.tabIndex = 0;
  view.addEventListener('scroll', () => scheduleSessionSave(), { passive: true });
  view.addEventListener('focus', () => {
    if (!isRestoringSession() && appState.activePaneId !== pane.id) hooks.setActivePane(pane.id);
  });
  view.addEventListener('click', (event) => handleReadModeClick(event, view, previewHooks(pane)));
  pane.el.appendChild(view);
  return view;
}

// The text each rendered view shows, so that a render of unchanged text is
// skipped: a long document takes far longer to render than to type in.
const renderedText = new WeakMap<HTMLElement, string>();

function showRenderFailure(view: HTMLElement, failure: unknown): void {
  console.error('Could not render the preview', failure);
  const wrapper = document.createElement('div');
  wrapper.className = 'preview-content';
  wrapper.textContent = 'Error generating preview.';
  view.replaceChildren(wrapper);
  renderedText.delete(view);
}

function fillRenderedView(pane: Pane, view: HTMLElement): void {
  const content = pane.content;
  const running = runningFill(view);
  if (running ? running.content === content : renderedText.get(view) === content && view.firstElementChild) return;
  // A view showing a finished render keeps it until the new one is complete.
  const live = running ? running.live : !renderedText.has(view) || !view.firstElementChild;
  const wrapper = document.createElement('div');
  wrapper.className = 'preview-content';
  // Document text reaches the page only through the sanitiser. A short
  // document is rendered at once; a long one's parse waits for the first turn.
  let runs: string[] | (() => string[]) = () => renderMarkdownSlices(content, SLICE_CHARS);
  if (content.length <= SLICE_CHARS) {
    try {
      runs = runs();
    } catch (failure) {
      cancelFill(view);
      showRenderFailure(view, failure);
      return;
    }
  }
  if (live) renderedText.delete(view);
  fillInSlices(view, wrapper, content, runs, live, {
    prepare: (nodes) => {
      if (nodes.querySelector('[data-asset-src], [data-inline-src]') !== null) void hydrateImages(nodes);
    },
    done: () => renderedText.set(view, content),
    failed: (failure) => showRenderFailure(view, failure),
  });
}

// At most this long on the lines shown first, after which the parse goes on in the background.
const FIRST_PARSE_MS = 1000;

export function renderPane(pane: Pane, rebuild = false): void {
  if (pane.disposed) return;
  if (!pane.preview && pane.file !== null && editableElsewhere(pane)) {
    pane.preview = true;
    showStatus('This file is already editable in another pane; opened a read-only preview.');
  }
  if (pane.preview) {
    editorSeams.closeReviewFor(pane, true);
    pane.view?.destroy();
    pane.view = null;
    pane.el.classList.add('read-mode-active');
    // A preview has no close-protected children besides the button and the view.
    for (const child of Array.from(pane.el.children)) {
      if (!child.classList.contains('pane-close') && !child.classList.contains('markdown-preview')) child.remove();
    }
    fillRenderedView(pane, renderedView(pane));
    if (!isRestoringSession() && appState.activePaneId === pane.id) hooks.focusPane(pane);
    return;
  }
  pane.el.classList.remove('read-mode-active');
  const rendered = pane.el.querySelector<HTMLElement>('.markdown-preview');
  if (rendered) {
    cancelFill(rendered);
    rendered.remove();
  }
  if (pane.view) {
    if (!rebuild) {
      pane.view.focus();
      return;
    }
    pane.view.destroy();
    pane.view = null;
  }
  editorSeams.closeReviewFor(pane, false);
  clearPaneElement(pane);
  if (pane.file === null || pane.closing) return;
  const state = EditorState.create({ doc: pane.content, extensions: buildExtensions(pane) });
  pane.view = new EditorView({ state, parent: pane.el });
  // The state parses only as far as a short time allows, so a busy page could
  // draw its first frame with headings as raw text; the lines shown first are
  // parsed before it is drawn.
  forceParsing(pane.view, pane.view.viewport.to, FIRST_PARSE_MS);
  if (rendered && !isRestoringSession() && appState.activePaneId === pane.id) hooks.focusPane(pane);
}

export function renderAll(rebuild: boolean): void {
  for (const pane of appState.panes) if (!pane.disposed) renderPane(pane, rebuild);
}
