/*
 * The palette's AI mode ("?"): a question about the writing, answered in the palette with
 * an action to insert the answer, or as an A/B proposal over the selection; the model may
 * ask to replace the selection or the whole document with an action marker. The last ten
 * questions are kept under "ai_history".
 *
 * Exported API
 *   paletteQuestion                   {render, activate, hasRequestState, reset} for the palette
 *   questionHistory(), QUESTION_SYSTEM_PROMPT(metadata, surrounding, selected)
 *   readAction(answer)                the action an answer asks for
 */
import { isolateHistory } from '@codemirror/commands';
import type { Text } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { activePane, appState, readStored, writeStored, type Pane } from '../state/app-state';
import { addPersistentMessage, showStatus } from '../foundation/status';
import { addProposal, proposalField, removeProposal, updateProposal } from '../editor/proposals';
import {
  closePalette, drawPaletteParts, isPaletteOpen, paletteCategory, paletteEmptyItem, paletteState, resetPalette,
  setPaletteItems, type PaletteAi, type PaletteItem, type PaletteRow,
} from '../palette/palette';
import { appReferenceText } from '../help/reference-data';
import { type AiConfig, CONSENT_DESCRIPTIONS, chatCompletion, loadAiConfig, requestAiConsent } from './client';
import { errorDetail, shortenErrorMessage } from './sounding-board-controls';
import { reasonOf } from '../native/failure';

const HISTORY_KEY = 'ai_history';
const HISTORY_SIZE = 10;

function readHistory(): string[] {
  try {
    const parsed: unknown = JSON.parse(readStored(HISTORY_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter((q): q is string => typeof q === 'string').slice(0, HISTORY_SIZE) : [];
  } catch {
    return [];
  }
}

let history: string[] = readHistory();

export function questionHistory(): readonly string[] {
  return history;
}

/** Re-reads "ai_history" (tests: a fresh page). */
export function reloadQuestionHistoryForTests(): void {
  history = readHistory();
}

function remember(question: string): void {
  history = [question, ...history.filter((q) => q !== question)].slice(0, HISTORY_SIZE);
  writeStored(HISTORY_KEY, JSON.stringify(history));
}

interface Target {
  pane: Pane;
  file: string | null;
  view: EditorView;
  doc: Text;
  from: number;
  to: number;
  head: number;
}

interface Request {
  id: number;
  generation: number;
  directory: string;
  workspace: number;
  results: HTMLElement | null;
  target: Target | null;
}

type ActionType = 'ai_insert' | 'ai_replace_selection' | 'ai_replace_all';

interface AiState {
  request: Request;
  status: 'pending' | 'result' | 'error';
  action: PaletteItem | null;
}

let aiState: AiState | null = null;
let preparing = false;
let questionCounter = 0;

const results = (): HTMLElement | null => document.getElementById('palette-results');
const input = (): HTMLInputElement | null => document.getElementById('palette-input') as HTMLInputElement | null;

function liveEditor(pane: Pane | null): pane is Pane & { view: EditorView } {
  return pane !== null && pane.view !== null && !pane.disposed && !pane.closing && !pane.preview;
}

function captureTarget(): Target | null {
  const pane = activePane();
  if (!liveEditor(pane)) return null;
  const state = pane.view.state;
  const main = state.selection.main;
  return { pane, file: pane.file, view: pane.view, doc: state.doc, from: main.from, to: main.to, head: main.head };
}

function targetValid(request: Request, requireDoc: boolean): boolean {
  const t = request.target;
  if (!t) return false;
  const p = t.pane;
  if (!appState.panes.includes(p) || p.disposed || p.closing || p.preview || p.view !== t.view) return false;
  if (appState.workspaceDir !== request.directory || appState.workspaceGeneration !== request.workspace) return false;
  if (p.file !== t.file) return false;
  return !requireDoc || t.view.state.doc === t.doc;
}

function showsRequest(request: Request): boolean {
  const now = results();
  return isPaletteOpen() && aiState?.request === request && paletteState().generation === request.generation
    && appState.workspaceDir === request.directory && appState.workspaceGeneration === request.workspace
    && now !== null && now === request.results;
}

function metadataOf(target: Target | null, selected: string): string {
  if (!target) return '';
  return [
    `Active File: ${target.file ?? 'Untitled'}`,
    `Current Word Count: ${target.pane.wordCount}`,
    `Currently Selected Text: ${selected !== '' ? `"${selected}"` : 'None'}`,
  ].join('\n');
}

export function QUESTION_SYSTEM_PROMPT(metadata: string, surrounding: string, selected: string): string {
  return [
    'You are a helpful writing assistant embedded in a minimal text editor. The user is asking a quick question.',
    'Answer concisely in 1-3 sentences. Do not use markdown blocks unless necessary.',
    '',
    appReferenceText,
    '',
    'Current Editor Metadata:',
    metadata,
    '',
    'Current Document Context (surrounding cursor):',
    '"""',
    surrounding,
    '"""',
    '',
    'ACTION PROTOCOL:',
    selected !== ''
      ? 'CRITICAL INSTRUCTION: The user has selected the text. If they are asking you to rewrite, edit, or fix their selection, you MUST include [ACTION: REPLACE_SELECTION] in your response, followed by the new text.'
      : '',
    'If they ask you to rewrite the whole document, use [ACTION: REPLACE_ALL].',
    'Otherwise, just answer normally, and the user can insert it if they want.',
  ].join('\n');
}

const LABELS: Record<ActionType, string> = {
  ai_insert: 'Press Enter to Insert at Cursor',
  ai_replace_selection: 'Press Enter to Replace Selection',
  ai_replace_all: 'Press Enter to Replace Entire Document',
};

export function readAction(answer: string): { type: ActionType; text: string } {
  const selection = /\[ACTION:\s*REPLACE_SELECTION\]/i.exec(answer);
  if (selection) return { type: 'ai_replace_selection', text: answer.slice(selection.index + selection[0].length).trim() };
  const all = /\[ACTION:\s*REPLACE_ALL\]/i.exec(answer);
  if (all) return { type: 'ai_replace_all', text: answer.slice(all.index + all[0].length).trim() };
  return { type: 'ai_insert', text: answer };
}

function queryRow(question: string): PaletteRow {
  return {
    item: { type: 'ai_query', name: question },
    build: (div) => {
      div.textContent = `Ask: "${question}" (Press Enter)`;
    },
  };
}

function render(query: string): void {
  if (query !== '') {
    drawPaletteParts([paletteCategory('— ASK AI —'), queryRow(query)]);
    return;
  }
  if (history.length > 0) {
    drawPaletteParts([paletteCategory('— RECENT QUERIES —'), ...history.map((q): PaletteRow => ({
      item: { type: 'ai_query', name: q },
      build: (div) => {
        div.textContent = q;
      },
    }))]);
    return;
  }
  drawPaletteParts([paletteEmptyItem('Type a question for the AI')]);
}

function thinking(): HTMLElement {
  const box = document.createElement('div');
  box.className = 'palette-item empty palette-thinking';
  box.append('Thinking');
  const dots = document.createElement('span');
  dots.className = 'palette-thinking-dots';
  for (let i = 0; i < 3; i += 1) {
    const dot = document.createElement('span');
    dot.textContent = '.';
    dots.appendChild(dot);
  }
  box.appendChild(dots);
  return box;
}

function removeLoadingProposal(target: Target, id: string): void {
  if (!target.pane.disposed && target.view === target.pane.view) target.view.dispatch({ effects: removeProposal.of(id) });
}

async function ask(question: string): Promise<void> {
  if (preparing || aiState?.status === 'pending') return;
  const generation = paletteState().generation;
  const wasOpen = isPaletteOpen();
  const request: Request = {
    id: (questionCounter += 1),
    generation,
    directory: appState.workspaceDir,
    workspace: appState.workspaceGeneration,
    results: results(),
    target: captureTarget(),
  };
  const pane = activePane();
  const view = pane?.view ?? null;
  const file = pane?.file ?? null;
  const doc = view?.state.doc ?? null;
  const selection = view?.state.selection ?? null;
  const stillValid = (): boolean => paletteState().generation === request.generation && isPaletteOpen() === wasOpen
    && results() === request.results && appState.workspaceDir === request.directory
    && appState.workspaceGeneration === request.workspace && activePane() === pane
    && (pane === null || (!pane.disposed && !pane.closing && pane.view === view && pane.file === file
      && (view === null || (view.state.doc === doc && selection !== null && view.state.selection.eq(selection)))))
    && (request.target === null || targetValid(request, true));

  preparing = true;
  let config: AiConfig;
  try {
    config = await loadAiConfig();
    if (config.provider === 'disabled') {
      showStatus('AI is off. Choose a provider in Preferences.');
      return;
    }
    if (!stillValid()) return;
    if (!(await requestAiConsent('palette', CONSENT_DESCRIPTIONS.palette, config, stillValid))) return;
    if (!stillValid()) return;
  } catch (failure) {
    // The destination or the credential store could not be read: nothing was
    // sent, and the writer is told why rather than left waiting.
    if (stillValid()) addPersistentMessage(`AI request failed: ${reasonOf(failure)}`);
    return;
  } finally {
    preparing = false;
  }

  resetPalette();
  request.generation = paletteState().generation;
  aiState = { request, status: 'pending', action: null };
  const box = input();
  if (box && box.value.trim() !== '') {
    remember(question);
    box.value = '';
  }
  request.results?.replaceChildren(thinking());
  setPaletteItems([]);

  const target = request.target;
  const selected = target && target.from !== target.to ? target.doc.sliceString(target.from, target.to) : '';
  const surrounding = target
    ? target.doc.sliceString(Math.max(0, target.head - 2000), Math.min(target.doc.length, target.head + 1000)) : '';
  let system: string;
  let proposalId: string | null = null;
  try {
    system = QUESTION_SYSTEM_PROMPT(metadataOf(target, selected), surrounding, selected);
    if (target && selected !== '') {
      proposalId = `palette-ai-${request.id}`;
      target.view.dispatch({
        effects: addProposal.of({
          id: proposalId, from: target.from, to: target.to, originalText: selected, newText: '', activeVersion: 'B', status: 'loading',
        }),
        selection: { anchor: target.to },
      });
      closePalette();
    }
  } catch (error) {
    if (showsRequest(request)) {
      aiState.status = 'error';
      request.results?.replaceChildren(paletteEmptyItem('Could not start the AI request.', 'error'));
    }
    addPersistentMessage(`AI request failed: ${error instanceof Error ? error.message : String(error)}`);
    return;
  }

  let answer: string;
  try {
    answer = await chatCompletion(system, question, undefined, { config });
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    if (proposalId && target) {
      removeLoadingProposal(target, proposalId);
      addPersistentMessage(`AI request failed: ${errorDetail(message)}`);
      return;
    }
    if (!showsRequest(request) || !aiState) return;
    aiState.status = 'error';
    setPaletteItems([]);
    if (target && !targetValid(request, true)) {
      addPersistentMessage('The document changed while AI was working. Request a new suggestion.');
      request.results?.replaceChildren(paletteEmptyItem('The document changed. Ask again for a current answer.', 'error'));
    } else {
      request.results?.replaceChildren(paletteEmptyItem(shortenErrorMessage(message), 'error'));
    }
    return;
  }

  const action = readAction(answer);
  if (proposalId && target) {
    if (!targetValid(request, false)) {
      removeLoadingProposal(target, proposalId);
      addPersistentMessage("The AI suggestion's document changed. Request a new suggestion.");
      return;
    }
    const live = target.view.state.field(proposalField, false)?.find((p) => p.id === proposalId);
    if (!live || live.status !== 'loading') return;
    target.view.dispatch({ effects: updateProposal.of({ id: proposalId, newText: action.text, status: 'done' }) });
    return;
  }

  if (!showsRequest(request) || !aiState) return;
  const valid = target !== null && targetValid(request, true);
  const emptySelection = target === null || target.from === target.to;
  const offered = valid && !(action.type === 'ai_replace_selection' && emptySelection);
  if (target && !valid) addPersistentMessage('The document changed while AI was working. Request a new suggestion.');
  const item: PaletteItem | null = offered ? { type: action.type, name: action.text, aiRequest: request } : null;
  aiState = { request, status: 'result', action: item };
  const parts: Array<HTMLElement | PaletteRow> = [paletteCategory('— AI RESPONSE —')];
  const text = document.createElement('div');
  text.className = 'palette-ai-answer';
  text.textContent = action.text;
  parts.push(text);
  if (item) {
    parts.push({ item, build: (div) => { div.textContent = LABELS[action.type]; } });
  } else if (action.type === 'ai_replace_selection' && emptySelection) {
    parts.push(paletteEmptyItem('No text was selected when this request started. Select text and ask again to replace it.'));
  } else {
    parts.push(paletteEmptyItem('Read-only answer. Open an unchanged document and ask again to insert or replace text.'));
  }
  drawPaletteParts(parts);
}

function withdraw(item: PaletteItem): void {
  if (aiState?.action !== item) return;
  aiState.action = null;
  setPaletteItems([]);
  for (const node of Array.from(results()?.querySelectorAll('.palette-item:not(.empty)') ?? [])) node.remove();
  addPersistentMessage('This AI action no longer targets the active unchanged document. Ask again before applying it.');
}

function apply(item: PaletteItem): void {
  const request = item.aiRequest as Request | undefined;
  const target = request?.target ?? null;
  if (!request || !target || aiState?.action !== item || !showsRequest(request) || !targetValid(request, true)
    || activePane() !== target.pane || (item.type === 'ai_replace_selection' && target.from === target.to)) {
    withdraw(item);
    return;
  }
  const view = target.view;
  if (item.type === 'ai_insert') {
    view.dispatch({
      changes: { from: target.head, insert: item.name },
      selection: { anchor: target.head + item.name.length },
      annotations: isolateHistory.of('full'),
      userEvent: 'input.ai',
    });
  } else if (item.type === 'ai_replace_selection') {
    questionCounter += 1;
    view.dispatch({
      effects: addProposal.of({
        id: `palette-ai-${questionCounter}`, from: target.from, to: target.to,
        originalText: target.doc.sliceString(target.from, target.to), newText: item.name, activeVersion: 'B', status: 'done',
      }),
    });
  } else {
    view.dispatch({
      changes: { from: 0, to: view.state.doc.length, insert: item.name },
      annotations: isolateHistory.of('full'),
      userEvent: 'input.ai',
    });
  }
  view.focus();
  closePalette();
}

export const paletteQuestion: PaletteAi = {
  render,
  activate(item) {
    if (item.type === 'ai_query') void ask(item.name);
    else apply(item);
  },
  hasRequestState: () => aiState !== null,
  reset() {
    aiState = null;
  },
};
