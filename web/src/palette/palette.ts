// web/src/palette: the command palette and its catalogue of commands.

import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { activePane, appState, type Pane } from '../state/app-state';
import { call } from '../native/api';
import { closeOverlay, openOverlay } from '../foundation/overlays';
import { canTakeFocusBack } from '../foundation/focus';
import { showStatus } from '../foundation/status';
import { renderPane } from '../editor/render-pane';
import { openNewDocumentDialog } from '../panes/file-dialog';
import { createDocumentInPane, openDocumentInPane, refreshDocumentList, renameDocument } from '../panes/documents';
import { closeUnusedSplit, createPane, MAX_PANES, setActivePane } from '../panes/panes';
import { reasonOf } from '../native/failure';
import { isWired, slot, use } from '../foundation/registry';
import { buildCatalogue, type CommandEntry } from './catalogue';
import { paletteHooks } from './command-hooks';
import { exactNamesFirst, findSearchMatch, orderedDocuments, outlineOf, withoutShortcut, type SearchHit } from './ordering';

export type PaletteItemType =
  | 'file' | 'create' | 'command' | 'search_match'
  | 'ai_query' | 'ai_insert' | 'ai_replace_selection' | 'ai_replace_all';

export interface PaletteItem {
  type: PaletteItemType;
  name: string;
  action?: () => void;
  match?: SearchHit;
  query?: string;
  aiRequest?: unknown;
}

// The AI question mode belongs to the AI assistance area, which registers
// how it draws the list and activates its items.
export interface PaletteAi {
  render(query: string): void;
  activate(item: PaletteItem, split: boolean): void;
  hasRequestState(): boolean;
  reset(): void;
}
export const paletteAiSlot = slot<PaletteAi>('palette.ai');

// A build may come without AI questions; the palette's AI mode then says so.
export const isPaletteAiAvailable = (): boolean => isWired(paletteAiSlot);
const ai = (): PaletteAi | null => (isPaletteAiAvailable() ? use(paletteAiSlot) : null);

export const SEARCH_DELAY_MS = 200;
type Mode = 'documents' | 'commands' | 'ai' | 'outline';

const state = {
  open: false,
  alongside: false,
  returnFocus: null as Element | null,
  query: '',
  selected: 0,
  mode: 'documents' as Mode,
  items: [] as PaletteItem[],
  generation: 0,
  search: {
    timer: null as ReturnType<typeof setTimeout> | null,
    key: '',
    results: [] as PaletteItem[],
    complete: false,
    generation: -1,
    counter: Date.now(),
  },
};

let changeFolder: () => Promise<unknown> | unknown = () => undefined;

export function setChangeFolderAction(action: () => Promise<unknown> | unknown): void {
  changeFolder = action;
}

let catalogue: CommandEntry[] | null = null;

export function commandCatalogue(): CommandEntry[] {
  catalogue ??= buildCatalogue({
    changeWritingFolder: () => void changeFolder(),
    openPalette: (prefix, alongside) => openPalette(prefix, alongside),
  });
  return catalogue;
}

export function isPaletteOpen(): boolean {
  return state.open;
}

export function paletteState() {
  return { open: state.open, generation: state.generation, items: state.items, selected: state.selected };
}

export function setPaletteItems(items: PaletteItem[], selected = 0): void {
  state.items = items;
  state.selected = selected;
}

const el = {
  overlay: () => document.getElementById('palette-overlay'),
  input: () => document.getElementById('palette-input') as HTMLInputElement | null,
  results: () => document.getElementById('palette-results'),
  badge: () => document.getElementById('palette-badge'),
  workspace: () => document.getElementById('palette-workspace'),
};

function resetPalette(): void {
  state.generation += 1;
  ai()?.reset();
  state.search.counter += 1;
  if (state.search.timer !== null) clearTimeout(state.search.timer);
  state.search.timer = null;
  state.search.key = '';
  state.search.results = [];
  state.search.complete = false;
  state.search.generation = -1;
  state.items = [];
}

const BADGES: Record<Exclude<Mode, 'documents'>, { text: string; background: string; color: string }> = {
  commands: { text: 'COMMANDS', background: 'rgba(255, 255, 255, 0.1)', color: 'var(--text-muted)' },
  ai: { text: 'AI', background: 'rgba(100, 100, 255, 0.2)', color: '#8888ff' },
  outline: { text: 'OUTLINE', background: 'rgba(100, 255, 100, 0.2)', color: '#88ff88' },
};
const PLACEHOLDERS: Record<Mode, string> = {
  documents: 'Search all documents and commands',
  commands: 'Search commands...',
  ai: 'Ask the AI...',
  outline: 'Search headings...',
};

function setPaletteMode(mode: Mode): void {
  state.mode = mode;
  const badge = el.badge();
  if (badge) {
    if (mode === 'documents') {
      badge.hidden = true;
      badge.style.display = 'none';
    } else {
      const b = BADGES[mode];
      badge.hidden = false;
      badge.style.display = '';
      badge.textContent = b.text;
      badge.style.background = b.background;
      badge.style.color = b.color;
    }
  }
  const input = el.input();
  if (input) input.placeholder = PLACEHOLDERS[mode];
}

export function openPalette(prefix = '', alongside = false): void {
  resetPalette();
  state.alongside = alongside;
  state.returnFocus = document.activeElement;
  state.open = true;
  const overlay = el.overlay();
  // The input takes the focus below, once the mode is set.
  if (overlay) openOverlay(overlay, false);
  const folder = appState.workspaceDir;
  const workspace = el.workspace();
  if (folder && workspace) {
    const parts = folder.split(/[\\/]/).filter((s) => s !== '');
    workspace.textContent = parts[parts.length - 1] ?? folder;
    workspace.title = folder;
  }
  const input = el.input();
  setPaletteMode(prefix === '>' ? 'commands' : prefix === '?' ? 'ai' : 'documents');
  state.query = '';
  if (input) {
    input.setAttribute('aria-expanded', 'true');
    input.value = '';
    input.focus();
  }
  state.selected = 0;
  renderPalette();
  const generation = state.generation;
  const folderGeneration = appState.workspaceGeneration;
  void refreshDocumentList().then(() => {
    if (!state.open || state.generation !== generation || state.query.trim() !== '' || state.mode !== 'documents'
      || appState.workspaceGeneration !== folderGeneration) return;
    const before = state.items[state.selected];
    const docCount = state.items.filter((i) => i.type === 'file').length;
    renderPalette();
    const files = state.items.filter((i) => i.type === 'file');
    if (before?.type === 'file' && state.selected > 0) {
      const at = files.findIndex((i) => i.name === before.name);
      state.selected = at < 0 ? 0 : at;
    } else if (before?.type === 'command' && state.selected >= docCount) {
      state.selected = files.length + (state.selected - docCount);
    } else {
      state.selected = 0;
    }
    renderPalette();
  });
}

export function closePalette(): void {
  state.alongside = false;
  resetPalette();
  const wasOpen = state.open;
  state.open = false;
  const overlay = el.overlay();
  // Where the focus goes back depends on the panes, below.
  if (overlay) closeOverlay(overlay, null, null);
  const input = el.input();
  if (input) {
    input.setAttribute('aria-expanded', 'false');
    input.removeAttribute('aria-activedescendant');
  }
  if (!wasOpen) return;
  if (document.querySelector('.settings-overlay.active, .quick-capture-overlay.active, .save-conflict-overlay')) return;
  const pane = activePane();
  // A document opened alongside made another pane active: the focus goes
  // there rather than back into the pane the palette was opened from.
  const back = state.returnFocus;
  const backPane = back instanceof Element ? back.closest('.editor-pane') : null;
  if (canTakeFocusBack(back) && (!backPane || backPane === pane?.el)) {
    back.focus();
    return;
  }
  if (pane && !pane.preview) pane.view?.focus();
}

// Drawing the list. Every text goes in as text, never as markup.

function category(text: string): HTMLElement {
  const div = document.createElement('div');
  div.className = 'palette-category';
  div.textContent = text;
  return div;
}

function emptyItem(text: string, extra = ''): HTMLElement {
  const div = document.createElement('div');
  div.className = ('palette-item empty ' + extra).trim();
  div.textContent = text;
  return div;
}

interface Row {
  item: PaletteItem;
  build: (div: HTMLElement) => void;
}

function draw(parts: Array<HTMLElement | Row>): void {
  const results = el.results();
  const input = el.input();
  const items: PaletteItem[] = [];
  const nodes: HTMLElement[] = [];
  let selectedNode: HTMLElement | null = null;
  for (const part of parts) {
    if (part instanceof HTMLElement) {
      nodes.push(part);
      continue;
    }
    const index = items.length;
    items.push(part.item);
    const div = document.createElement('div');
    div.className = 'palette-item' + (index === state.selected ? ' selected' : '');
    div.id = `palette-option-${index}`;
    div.setAttribute('role', 'option');
    div.setAttribute('aria-selected', String(index === state.selected));
    part.build(div);
    div.addEventListener('mousedown', (event) => event.preventDefault());
    div.addEventListener('click', (event) => {
      state.selected = index;
      void activatePaletteItem(part.item, event.shiftKey || event.metaKey || event.ctrlKey);
    });
    if (index === state.selected) selectedNode = div;
    nodes.push(div);
  }
  state.items = items;
  results?.replaceChildren(...nodes);
  if (input) {
    if (selectedNode) input.setAttribute('aria-activedescendant', (selectedNode as HTMLElement).id);
    else input.removeAttribute('aria-activedescendant');
  }
  (selectedNode as HTMLElement | null)?.scrollIntoView?.({ block: 'nearest' });
}

function fileRow(name: string, recent: boolean): Row {
  return {
    item: { type: 'file', name },
    build: (div) => {
      div.title = name;
      const label = document.createElement('span');
      label.className = 'palette-item-name';
      label.textContent = name;
      div.appendChild(label);
      if (recent) {
        const meta = document.createElement('span');
        meta.className = 'palette-item-meta';
        meta.textContent = 'Recent';
        div.appendChild(meta);
      }
    },
  };
}

function commandRow(name: string, action: () => void): Row {
  return { item: { type: 'command', name, action }, build: (div) => { div.textContent = name; } };
}

function matchingCommands(query: string): CommandEntry[] {
  const q = query.toLowerCase();
  return commandCatalogue().filter((c) => c.name.toLowerCase().includes(q) || (c.keywords ?? '').toLowerCase().includes(q));
}

function renderDocuments(query: string): void {
  if (query === '') {
    const docs = orderedDocuments(appState.documentList, appState.recentFiles);
    const recent = new Set(appState.recentFiles);
    const parts: Array<HTMLElement | Row> = [category(`— ALL DOCUMENTS · ${docs.length} —`)];
    if (docs.length === 0) parts.push(emptyItem('No documents yet'));
    for (const d of docs) parts.push(fileRow(d, recent.has(d)));
    parts.push(category('— ACTIONS —'));
    parts.push(commandRow('New Document', () => openNewDocumentDialog(false)));
    parts.push(commandRow('Keyboard Reference', () => paletteHooks.openKeyboardReference()));
    parts.push(commandRow('Preferences', () => paletteHooks.openPreferences()));
    draw(parts);
    return;
  }
  const files = exactNamesFirst(appState.documentIndex.search(query).map((r) => r.item), query);
  const lower = query.toLowerCase();
  const commands = lower.length >= 2 ? matchingCommands(query).slice(0, 6) : [];
  const exact = commands.find((c) => withoutShortcut(c.name).toLowerCase() === lower || c.name.toLowerCase() === lower);
  const createName = /\.md$/i.test(query) ? query : query + '.md';
  const exists = appState.documentList.some((n) => n.toLowerCase() === createName.toLowerCase());
  const items: Row[] = [];
  if (exact) items.push(commandRow(exact.name, exact.action));
  for (const f of files) items.push(fileRow(f, false));
  for (const c of commands) if (c !== exact) items.push(commandRow(c.name, c.action));
  if (!exists && !exact) {
    items.push({ item: { type: 'create', name: createName }, build: (div) => { div.textContent = `Create "${createName}"`; } });
  }
  if (items.length === 0) {
    draw([emptyItem('No files found')]);
    return;
  }
  const parts: Array<HTMLElement | Row> = [];
  let previous: PaletteItemType | null = null;
  for (const row of items) {
    if (row.item.type !== previous) {
      parts.push(category(row.item.type === 'file' ? '— FILES —' : '— ACTIONS —'));
      previous = row.item.type;
    }
    parts.push(row);
  }
  draw(parts);
}

function searchKeyOfQuery(): string {
  return state.query.trim().toLocaleLowerCase().slice(7).trim();
}

function drawSearchResults(q: string): void {
  const parts: Array<HTMLElement | Row> = [category('— GLOBAL SEARCH —')];
  if (!state.search.complete) parts.push(emptyItem(`Searching for "${q}"...`));
  else if (state.search.results.length === 0) parts.push(emptyItem(`No results found for "${q}"`));
  for (const item of state.search.results) {
    parts.push({
      item,
      build: (div) => {
        const location = document.createElement('div');
        location.className = 'search-result-location';
        location.textContent = item.name;
        const snippet = document.createElement('div');
        snippet.className = 'search-result-snippet';
        snippet.textContent = item.match?.snippet ?? '';
        div.append(location, snippet);
      },
    });
  }
  draw(parts);
}

function runGlobalSearch(q: string): void {
  const key = q.toLocaleLowerCase();
  const s = state.search;
  if (key === s.key && s.generation === appState.workspaceGeneration) {
    drawSearchResults(q);
    return;
  }
  s.key = key;
  s.generation = appState.workspaceGeneration;
  s.results = [];
  s.complete = false;
  s.counter += 1;
  const id = s.counter;
  if (s.timer !== null) clearTimeout(s.timer);
  const dir = appState.workspaceDir;
  const generation = appState.workspaceGeneration;
  const current = () => appState.workspaceDir === dir && appState.workspaceGeneration === generation
    && s.counter === id && searchKeyOfQuery() === key;
  s.timer = setTimeout(() => {
    s.timer = null;
    if (!current()) return;
    call('search_files', { dir, query: q, requestId: id }).then(
      (hits) => {
        if (!current()) return;
        s.results = hits.map((hit) => ({ type: 'search_match', name: `${hit.file}:${hit.line}`, match: hit, query: q }));
        s.complete = true;
        state.selected = 0;
        drawSearchResults(q);
      },
      (failure) => {
        if (s.counter !== id) return;
        const results = el.results();
        const error = emptyItem(`Search failed: ${reasonOf(failure)}`);
        error.className = 'palette-item error';
        error.setAttribute('role', 'alert');
        state.items = [];
        results?.replaceChildren(error);
      },
    );
  }, SEARCH_DELAY_MS);
  drawSearchResults(q);
}

function renderCommands(query: string): void {
  const lower = query.toLowerCase();
  if (lower.startsWith('rename ') && lower.length > 7) {
    const name = query.slice(7).trim();
    state.selected = 0;
    draw([category('— FILE OPERATIONS —'), commandRow(`Rename active file to "${name}"`, () => {
      const file = activePane()?.file;
      if (!file) showStatus('No active file to rename!');
      else void renameDocument(file, name);
    })]);
    return;
  }
  if (lower === 'delete') {
    draw([category('— FILE OPERATIONS —'), commandRow('Move active file to Recently Deleted', () => {
      paletteHooks.moveActiveToRecentlyDeleted();
    })]);
    return;
  }
  if (lower.startsWith('search ') && lower.length > 7) {
    runGlobalSearch(query.slice(7).trim());
    return;
  }
  const matches = matchingCommands(query);
  if (matches.length === 0) {
    draw([emptyItem('No commands found')]);
    return;
  }
  draw([category('— AVAILABLE COMMANDS —'), ...matches.map((c) => commandRow(c.name, c.action))]);
}

function renderOutline(query: string): void {
  const pane = activePane();
  if (!pane || pane.content === '') {
    draw([emptyItem('No document open')]);
    return;
  }
  const lower = query.toLowerCase();
  const headings = outlineOf(pane.content).filter((h) => lower === '' || h.text.toLowerCase().includes(lower));
  if (headings.length === 0) {
    draw([category('— DOCUMENT OUTLINE —'), emptyItem('No headings found')]);
    return;
  }
  draw([category('— DOCUMENT OUTLINE —'), ...headings.map((h): Row => ({
    item: {
      type: 'command',
      name: h.text,
      action: () => {
        const view = pane.view;
        if (!view) return;
        const line = view.state.doc.line(Math.min(h.line, view.state.doc.lines));
        view.dispatch({ selection: { anchor: line.from }, effects: EditorView.scrollIntoView(line.from) });
        view.focus();
      },
    },
    build: (div) => {
      div.textContent = h.text;
      div.style.paddingLeft = `${Math.max(12, (h.level - 1) * 20)}px`;
    },
  }))]);
}

export function renderPalette(): void {
  if (ai()?.hasRequestState()) return;
  const query = state.query.trim();
  switch (state.mode) {
    case 'documents':
      renderDocuments(query);
      break;
    case 'commands':
      renderCommands(query);
      break;
    case 'outline':
      renderOutline(query);
      break;
    case 'ai':
      if (isPaletteAiAvailable()) use(paletteAiSlot).render(query);
      else draw([emptyItem("AI questions aren't available in this build.")]);
      break;
  }
}

function splitTarget(split: boolean): Pane | null | 'full' {
  if (!split) return activePane();
  if (appState.panes.length >= MAX_PANES) return 'full';
  return createPane() ?? null;
}

export async function activatePaletteItem(item: PaletteItem, splitKeys = false): Promise<void> {
  const splittable = item.type === 'file' || item.type === 'create' || item.type === 'search_match';
  const split = splittable && (splitKeys || state.alongside);
  if (split && appState.panes.length >= MAX_PANES) {
    showStatus('All four panes are open. Close a pane before opening a document alongside.');
    return;
  }
  const activeBefore = appState.activePaneId;
  if (item.type === 'search_match' && item.match) {
    const hit = item.match;
    const dir = appState.workspaceDir;
    const generation = appState.workspaceGeneration;
    const editing = appState.panes.find((p) => !p.disposed && !p.preview && p.file === hit.file);
    let pane: Pane | null | undefined = editing;
    if (editing) {
      setActivePane(editing.id);
    } else {
      const target = splitTarget(split);
      pane = target === 'full' ? null : target;
    }
    if (!pane || !dir) return;
    if (pane.file !== hit.file && !(await openDocumentInPane(hit.file, pane))) {
      if (split && !editing) await closeUnusedSplit(pane, activeBefore);
      return;
    }
    if (appState.workspaceDir !== dir || appState.workspaceGeneration !== generation || pane.disposed
      || pane.file !== hit.file) return;
    if (pane.preview) {
      pane.preview = false;
      renderPane(pane, true);
    }
    const view = pane.view;
    if (!view) return;
    const range = findSearchMatch(view.state.doc.toString(), hit, item.query ?? '');
    if (!range) {
      showStatus('That match changed. Run the search again.');
      return;
    }
    closePalette();
    view.dispatch({ selection: EditorSelection.single(range.from, range.to), scrollIntoView: true });
    view.focus();
    return;
  }
  if (item.type.startsWith('ai_')) {
    use(paletteAiSlot).activate(item, split);
    return;
  }
  if (item.type === 'command') {
    if (!item.action) return;
    closePalette();
    item.action();
    return;
  }
  const target = splitTarget(split);
  if (!target || target === 'full') return;
  if (item.type === 'create') {
    try {
      await createDocumentInPane(target, item.name);
      closePalette();
    } catch (failure) {
      if (split) await closeUnusedSplit(target, activeBefore);
      showStatus(`Could not create file: ${reasonOf(failure)}`);
    }
    return;
  }
  if (item.type === 'file' && !(await openDocumentInPane(item.name, target)) && split) {
    await closeUnusedSplit(target, activeBefore);
  }
}

function onInput(): void {
  const input = el.input();
  if (!input) return;
  resetPalette();
  if (state.mode === 'documents') {
    const m = /^([>?@])\s*/.exec(input.value);
    if (m) {
      setPaletteMode(m[1] === '>' ? 'commands' : m[1] === '?' ? 'ai' : 'outline');
      input.value = input.value.slice(m[0].length);
    }
  }
  state.query = input.value;
  state.selected = 0;
  renderPalette();
}

function onKey(event: KeyboardEvent): void {
  const input = el.input();
  const mod = event.ctrlKey || event.metaKey;
  const count = state.items.length;
  if (event.key === 'ArrowDown' || (event.ctrlKey && event.key.toLowerCase() === 'j')) {
    event.preventDefault();
    if (count === 0) return;
    state.selected = (state.selected + 1) % count;
    redraw();
  } else if (event.key === 'ArrowUp' || (event.ctrlKey && event.key.toLowerCase() === 'k' && !event.metaKey)) {
    event.preventDefault();
    if (count === 0) return;
    state.selected = (state.selected - 1 + count) % count;
    redraw();
  } else if (event.key === 'Enter') {
    event.preventDefault();
    const item = state.items[state.selected];
    if (item) void activatePaletteItem(item, event.shiftKey || mod);
  } else if (event.key === 'Escape') {
    event.preventDefault();
    event.stopPropagation();
    closePalette();
  } else if (event.key === 'Backspace' && input?.value === '' && state.mode !== 'documents') {
    event.preventDefault();
    resetPalette();
    setPaletteMode('documents');
    state.query = '';
    state.selected = 0;
    renderPalette();
  }
}

// Moving the selection redraws without starting a new search: the search
// state survives and the remembered results are shown.
function redraw(): void {
  renderPalette();
}

const wired = new WeakSet<Element>();

export function initPalette(): void {
  const input = el.input();
  if (!input || wired.has(input)) return;
  wired.add(input);
  input.addEventListener('input', onInput);
  input.addEventListener('keydown', onKey);
}

// The AI question mode draws its own rows with the palette's builders.
export { draw as drawPaletteParts, category as paletteCategory, emptyItem as paletteEmptyItem, resetPalette };
export type { Row as PaletteRow };
