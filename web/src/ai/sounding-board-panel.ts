/*
 * The Sounding Board in the main window: the slide-in panel (#sounding-board), opening
 * and approving the board, detaching it into its own window and the controller of that
 * window used by start-up and the close flow.
 *
 * Exported API
 *   soundingBoard, soundingBoardLifecycle
 *   showSoundingBoardPanel(), hideSoundingBoardPanel(), isSoundingBoardPanelShown()
 *   prepareSoundingBoard(), toggleSoundingBoard(), detachSoundingBoard()
 *   installSoundingBoard()            once: the context listener
 */
import { activePane, appState } from '../state/app-state';
import { call, emitTo, listen } from '../native/api';
import { recordDiagnostic } from '../foundation/diagnostics';
import { addPersistentMessage, showStatus } from '../foundation/status';
import { setInert, updateInertState } from '../foundation/overlays';
import { focusActiveEditor } from '../foundation/focus';
import { el } from '../foundation/element';
import { reasonOf } from '../native/failure';
import { CONSENT_DESCRIPTIONS, requestAiConsent } from './client';
import { SoundingBoard, SoundingBoardWindowLifecycle, isScope, type SoundingBoardSnapshot } from './sounding-board-model';
import {
  autosizePrompt, cancelButton, emptyText, iconButton, renderConversation, renderSoundingBoardControls, scopeControls,
  shortenErrorMessage, statusArea, wireDestinationToggle, wireFindLocal,
} from './sounding-board-controls';

export const soundingBoard = new SoundingBoard();

export const soundingBoardLifecycle = new SoundingBoardWindowLifecycle(soundingBoard, {
  listen: (event, handler) => listen(event, handler),
  emitTo: (label, event, payload) => emitTo(label, event, payload),
  invoke: (command) => call(command),
});

const PREFIX = 'sb';
let panel: HTMLElement | null = null;
let shown = false;
let panelGeneration = 0;
let flowRunning = false;

const byId = <T extends HTMLElement>(id: string): T | null => document.getElementById(id) as T | null;

function buildPanel(): HTMLElement {
  const header = el(
    'header',
    { class: 'sb-panel-header' },
    el('h2', { class: 'sb-title', attrs: { id: 'sb-title' }, text: 'Sounding board' }),
    scopeControls(PREFIX),
    el(
      'div',
      { class: 'sb-panel-buttons' },
      iconButton('sb-detach', 'Detach Sounding Board', 'detach'),
      iconButton('sb-close', 'Close Sounding Board', 'close'),
    ),
  );
  const box = el('textarea', {
    class: 'sb-input',
    attrs: { id: 'sb-input', rows: 1, maxlength: 10_000, placeholder: 'Ask about your draft…', 'aria-label': 'Message the Sounding Board' },
  });
  const inputArea = el(
    'div',
    { class: 'sb-input-area' },
    statusArea(PREFIX, true),
    el('div', { class: 'sb-compose' }, box, cancelButton(PREFIX)),
    el('p', { class: 'sb-error', attrs: { id: 'sb-input-status', role: 'status' } }),
  );
  const root = el(
    'section',
    {
      class: 'sounding-board-container',
      attrs: { id: 'sounding-board', role: 'dialog', 'aria-modal': 'false', 'aria-labelledby': 'sb-title', 'aria-hidden': 'true' },
    },
    header,
    emptyText(PREFIX),
    el('div', { class: 'sb-history', attrs: { id: 'sb-chat-history', role: 'log', 'aria-live': 'polite' } }),
    inputArea,
  );
  setInert(root, true);
  return root;
}

function render(snapshot: SoundingBoardSnapshot): void {
  renderSoundingBoardControls(PREFIX, snapshot);
  const log = byId('sb-chat-history');
  if (log) renderConversation(log, snapshot, (role) => `sb-bubble ${role === 'user' ? 'user' : 'ai'}${role === 'loading' ? ' loading' : ''}`);
  const status = byId('sb-input-status');
  if (status) status.textContent = snapshot.error ? shortenErrorMessage(snapshot.error.message) : '';
}

function send(): void {
  const box = byId<HTMLTextAreaElement>('sb-input');
  const status = byId('sb-input-status');
  if (!box) return;
  try {
    const { completion } = soundingBoard.submitPrompt(box.value);
    void completion;
    box.value = '';
    autosizePrompt(box);
    if (status) status.textContent = '';
  } catch (refusal) {
    if (status) status.textContent = refusal instanceof Error ? refusal.message : String(refusal);
    box.focus();
  }
}

function ensurePanel(): HTMLElement {
  if (panel && panel.isConnected) return panel;
  panel = buildPanel();
  document.body.appendChild(panel);
  wireDestinationToggle(PREFIX);
  wireFindLocal(PREFIX);
  const box = byId<HTMLTextAreaElement>('sb-input')!;
  box.addEventListener('input', () => autosizePrompt(box));
  box.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.isComposing) {
      event.preventDefault();
      send();
    }
  });
  panel.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      hideSoundingBoardPanel();
    }
  });
  byId('sb-new')?.addEventListener('click', () => soundingBoard.reset());
  byId('sb-cancel')?.addEventListener('click', () => soundingBoard.cancel());
  byId<HTMLSelectElement>('sb-scope')?.addEventListener('change', (event) => {
    const value = (event.target as HTMLSelectElement).value;
    if (isScope(value)) soundingBoard.setScope(value);
  });
  byId('sb-close')?.addEventListener('click', () => hideSoundingBoardPanel());
  byId('sb-detach')?.addEventListener('click', () => void detachSoundingBoard());
  soundingBoard.subscribe(render);
  return panel;
}

export function isSoundingBoardPanelShown(): boolean {
  return shown;
}

export function showSoundingBoardPanel(): void {
  soundingBoard.setVisible('embedded', true);
  const root = ensurePanel();
  if (shown) return;
  shown = true;
  root.hidden = false;
  root.setAttribute('aria-hidden', 'false');
  setInert(root, false);
  root.classList.add('visible');
  root.style.transform = 'translateX(0)';
  updateInertState();
  const generation = panelGeneration;
  setTimeout(() => {
    if (shown && generation === panelGeneration) byId('sb-input')?.focus();
  }, 300);
}

export function hideSoundingBoardPanel(): void {
  panelGeneration += 1;
  if (!shown || !panel) return;
  shown = false;
  soundingBoard.setVisible('embedded', false);
  panel.setAttribute('aria-hidden', 'true');
  setInert(panel, true);
  panel.classList.remove('visible');
  panel.style.transform = 'translateX(100%)';
  updateInertState();
  focusActiveEditor();
}

export async function prepareSoundingBoard(): Promise<boolean> {
  const pane = activePane();
  const view = pane?.view ?? null;
  const doc = view?.state.doc ?? null;
  const selection = view?.state.selection ?? null;
  const file = pane?.file ?? null;
  const dir = appState.workspaceDir;
  const workspace = appState.workspaceGeneration;
  const generation = panelGeneration;
  const stillValid = (): boolean => activePane() === pane && (pane?.view ?? null) === view
    && (view === null || (view.state.doc === doc && selection !== null && view.state.selection.eq(selection)))
    && (pane?.file ?? null) === file && appState.workspaceDir === dir && appState.workspaceGeneration === workspace
    && panelGeneration === generation;
  soundingBoard.refreshContext();
  await soundingBoard.refreshConfiguration();
  soundingBoard.refreshContext();
  const config = soundingBoard.getConfiguration();
  if (!stillValid() || !config) return false;
  if (config.provider === 'disabled') return true;
  const token = soundingBoard.token;
  const consentValid = (): boolean => {
    soundingBoard.refreshContext();
    return stillValid() && soundingBoard.token === token;
  };
  if (!(await requestAiConsent('sounding-board-v2', CONSENT_DESCRIPTIONS['sounding-board-v2'], config, consentValid))) return false;
  if (!consentValid()) return false;
  soundingBoard.authorize(config);
  return soundingBoard.isAuthorized();
}

export async function toggleSoundingBoard(): Promise<void> {
  if (flowRunning) return;
  if (shown) {
    hideSoundingBoardPanel();
    return;
  }
  flowRunning = true;
  try {
    if (!(await prepareSoundingBoard())) return;
    try {
      if (await soundingBoardLifecycle.focusDetached()) return;
    } catch (failure) {
      showStatus(`Could not focus detached Sounding Board: ${reasonOf(failure)}`);
    }
    showSoundingBoardPanel();
  } finally {
    flowRunning = false;
  }
}

export async function detachSoundingBoard(): Promise<void> {
  if (flowRunning) return;
  flowRunning = true;
  try {
    if (!(await prepareSoundingBoard())) return;
    try {
      await soundingBoardLifecycle.detach();
      hideSoundingBoardPanel();
    } catch (failure) {
      recordDiagnostic('window_failed');
      addPersistentMessage(`Could not detach Sounding Board: ${reasonOf(failure)}`);
      showSoundingBoardPanel();
    }
  } finally {
    flowRunning = false;
  }
}

let installed = false;

export function installSoundingBoard(): void {
  if (installed) return;
  installed = true;
  window.addEventListener('mossquill:context-changed', () => soundingBoard.handleContextChanged());
}
