import type { Command } from '@codemirror/view';
import {
  activePane, appState, setCleanMode, setFocusMode, setLocalHighlighting, setTypewriterPosition as storePosition,
  writeStored, type Pane,
} from '../state/app-state';
import { refreshFooter } from '../footer/footer';
import { showStatus } from '../foundation/status';
import { saveSession } from '../session/session';
import { cleanModeRefresh } from '../foundation/editor-annotations';
import { refreshLocalChecks } from './extensions';
import { renderPane } from './render-pane';
import { editorSeams } from './seams';

const container = () => document.getElementById('editor-container');

export function toggleFocusMode(): void {
  setFocusMode(!appState.focusMode);
  writeStored('mossquill_focus', String(appState.focusMode));
  container()?.classList.toggle('focus-mode', appState.focusMode);
  refreshFooter();
  showStatus(`Focus Mode: ${appState.focusMode ? 'On' : 'Off'}`);
}

const TYPEWRITER_NAMES = ['Off', 'Top', 'Middle', 'Bottom'];
const TYPEWRITER_HEIGHTS = ['', '20vh', '50vh', '80vh'];

export function applyTypewriterClass(): void {
  const el = container();
  if (!el) return;
  const n = appState.typewriterPosition;
  el.classList.toggle('typewriter-mode', n !== 0);
  if (n !== 0) el.style.setProperty('--tw-focus', TYPEWRITER_HEIGHTS[n]);
}

export function setTypewriterPosition(n: number): void {
  const position = ((Math.trunc(n) % 4) + 4) % 4;
  storePosition(position);
  writeStored('mossquill_typewriter', String(position));
  applyTypewriterClass();
  refreshFooter();
  showStatus(`Typewriter Mode: ${TYPEWRITER_NAMES[position]}`);
  const view = activePane()?.view;
  if (view) view.dispatch({ selection: view.state.selection });
}

let highlightCounter = 0;
const DICTIONARY_FAILED = 'Local spelling dictionary could not load. Toggle local highlighting to retry.';

function liveEditors() {
  return appState.panes.filter((p) => p.view && !p.disposed && !p.closing);
}

function fillChecks(): void {
  for (const p of liveEditors()) refreshLocalChecks(p);
}

export function toggleLocalHighlighting(): void {
  highlightCounter += 1;
  const counter = highlightCounter;
  setLocalHighlighting(!appState.localHighlighting);
  writeStored('mossquill_review', String(appState.localHighlighting));
  container()?.classList.toggle('review-mode', appState.localHighlighting);
  if (appState.localHighlighting) {
    const load = editorSeams.loadSpellingDictionary();
    load.then(
      () => {
        if (appState.localHighlighting && counter === highlightCounter) fillChecks();
      },
      () => {
        if (appState.localHighlighting && counter === highlightCounter) showStatus(DICTIONARY_FAILED);
      },
    );
  } else {
    fillChecks();
  }
  refreshFooter();
  showStatus(`Local Highlighting: ${appState.localHighlighting ? 'On' : 'Off'}`);
}

export function initLocalHighlighting(): void {
  container()?.classList.toggle('review-mode', appState.localHighlighting);
  if (!appState.localHighlighting) return;
  highlightCounter += 1;
  const counter = highlightCounter;
  editorSeams.loadSpellingDictionary().then(
    () => {
      if (counter !== highlightCounter) return;
      for (const p of liveEditors()) if (p.view) editorSeams.refreshSpelling(p.view);
    },
    () => {
      if (counter === highlightCounter) showStatus(DICTIONARY_FAILED);
    },
  );
}

// Flips Read mode of one pane; leaving it on a document that another pane
// edits keeps the preview.
export function flipReadMode(pane: Pane): void {
  pane.preview = !pane.preview;
  renderPane(pane);
  refreshFooter();
  saveSession();
}

export function toggleReadMode(): void {
  const pane = activePane();
  if (!pane) return;
  flipReadMode(pane);
  showStatus(`Read Mode: ${pane.preview ? 'ON' : 'OFF'}`);
}

export function toggleCleanMode(): void {
  setCleanMode(!appState.cleanMode);
  writeStored('mossquill_clean_mode', String(appState.cleanMode));
  for (const p of appState.panes) p.view?.dispatch({ annotations: cleanModeRefresh.of(true) });
  refreshFooter();
  showStatus(`Clean Mode: ${appState.cleanMode ? 'ON' : 'OFF'}`);
}

const NO_EDITOR = 'Open a document in an editable pane first.';

export function runInEditablePane(command: Command, failure: string): void {
  const pane = activePane();
  if (!pane || pane.preview || !pane.view) {
    showStatus(NO_EDITOR);
    return;
  }
  if (!command(pane.view)) showStatus(failure);
  pane.view.focus();
}

export function runInEditorPane(command: Command, focus: boolean): void {
  const pane = activePane();
  if (!pane || pane.preview || !pane.view) {
    showStatus(NO_EDITOR);
    return;
  }
  command(pane.view);
  if (focus) pane.view.focus();
}
