/*
 * web/src/intelligence: the Backlinks and Entity Rolodex panel.
 *
 * Backlinks and the Entity Rolodex: one modal panel that shows a fresh workspace index
 * (the native scan) for the active document or for the whole folder. Every result is a
 * button that opens the document it names.
 *
 * Exported API
 *   scanWorkspaceIntelligence(dir)   the native scan; "Open a workspace first." without a folder
 *   openWorkspacePanel(title, subtitle) -> {overlay, content, requestId}
 *   closeWorkspacePanel()
 *   navigateToFile(file, line?)      closes the panel, then "mossquill:navigate-file" {file, line}
 *   showBacklinks(), showEntityRolodex()
 *   renderIndexingNotices(report)    the diagnostics block, or null without diagnostics
 *   installWorkspacePanels(target = window)  once: Escape closes the panel
 *
 * Document texts and file names are placed with textContent only.
 */
import { activePane, appState } from '../state/app-state';
import { call } from '../native/api';
import type { IntelligenceReport } from '../native/commands';
import { closeOverlay, isOverlayOpen, openOverlay, setInert } from '../foundation/overlays';
import { showStatus } from '../foundation/status';
import { reasonOf } from '../native/failure';

let requestCounter = 0;
let installed = false;

export async function scanWorkspaceIntelligence(dir: string): Promise<IntelligenceReport> {
  if (dir === '') throw new Error('Open a workspace first.');
  return call('scan_workspace_intelligence', { dir });
}

function el<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function panel(): HTMLElement {
  const existing = document.getElementById('workspace-panel-overlay');
  if (existing) return existing;
  const overlay = el('div', 'settings-overlay');
  overlay.id = 'workspace-panel-overlay';
  overlay.setAttribute('aria-hidden', 'true');
  setInert(overlay, true);
  const box = el('div', 'settings-modal scrollable workspace-panel');
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-labelledby', 'workspace-panel-title');
  const title = el('h2', undefined, 'Workspace');
  title.id = 'workspace-panel-title';
  const subtitle = el('p', 'workspace-panel-subtitle');
  subtitle.id = 'workspace-panel-subtitle';
  const content = el('div', 'workspace-panel-content');
  content.id = 'workspace-panel-content';
  content.setAttribute('aria-live', 'polite');
  const actions = el('div', 'settings-actions');
  const close = el('button', undefined, 'Close');
  close.type = 'button';
  close.id = 'workspace-panel-close';
  close.addEventListener('click', () => closeWorkspacePanel());
  actions.append(close);
  box.append(title, subtitle, content, actions);
  overlay.append(box);
  overlay.addEventListener('mousedown', (event) => {
    if (event.target === overlay) closeWorkspacePanel();
  });
  (document.getElementById('app') ?? document.body).append(overlay);
  return overlay;
}

function isPanelOpen(): boolean {
  return isOverlayOpen(document.getElementById('workspace-panel-overlay'));
}

function line(text: string, kind: 'empty' | 'error'): HTMLElement {
  const div = el('div', `palette-item ${kind}`, text);
  if (kind === 'error') div.setAttribute('role', 'alert');
  return div;
}

export function openWorkspacePanel(title: string, subtitle: string): { overlay: HTMLElement; content: HTMLElement; requestId: number } {
  const requestId = ++requestCounter;
  const overlay = panel();
  (overlay.querySelector('#workspace-panel-title') as HTMLElement).textContent = title;
  (overlay.querySelector('#workspace-panel-subtitle') as HTMLElement).textContent = subtitle;
  const content = overlay.querySelector('#workspace-panel-content') as HTMLElement;
  content.replaceChildren(line('Scanning workspace...', 'empty'));
  // Opened again while open, it keeps the focus it is to give back.
  openOverlay(overlay, overlay.querySelector<HTMLElement>('#workspace-panel-close'));
  return { overlay, content, requestId };
}

export function closeWorkspacePanel(): void {
  requestCounter++;
  const overlay = document.getElementById('workspace-panel-overlay');
  if (!overlay || !isOverlayOpen(overlay)) return;
  closeOverlay(overlay);
}

export function navigateToFile(file: string, line?: number): void {
  closeWorkspacePanel();
  window.dispatchEvent(new CustomEvent('mossquill:navigate-file', { detail: { file, line } }));
}

export function renderIndexingNotices(report: IntelligenceReport): HTMLElement | null {
  if (report.diagnostics.length === 0) return null;
  const details = el('details', 'workspace-diagnostics');
  const count = report.diagnostics.length;
  details.append(el('summary', undefined, `${count} indexing ${count === 1 ? 'notice' : 'notices'}`));
  const list = el('ul');
  for (const d of report.diagnostics) {
    let text = d.message;
    if (d.file !== null) text = d.file + (d.line !== null && d.line !== 0 ? ':' + d.line : '') + ': ' + d.message;
    list.append(el('li', undefined, text));
  }
  details.append(list);
  return details;
}

function resultButton(title: string, snippet: string, file: string, lineNumber: number | null): HTMLButtonElement {
  const button = el('button', 'workspace-result');
  button.type = 'button';
  button.append(el('span', 'workspace-result-title', title), el('span', 'workspace-result-snippet', snippet));
  button.addEventListener('click', () => {
    if (lineNumber !== null && Number.isInteger(lineNumber) && lineNumber > 0) navigateToFile(file, lineNumber);
    else navigateToFile(file);
  });
  return button;
}

function isStale(requestId: number, dir: string, generation: number): boolean {
  return (
    requestId !== requestCounter ||
    !isPanelOpen() ||
    appState.workspaceDir !== dir ||
    appState.workspaceGeneration !== generation
  );
}

function finish(content: HTMLElement, parts: HTMLElement[], report: IntelligenceReport): void {
  const notices = renderIndexingNotices(report);
  content.replaceChildren(...parts, ...(notices ? [notices] : []));
  content.querySelector<HTMLElement>('.workspace-result')?.focus();
}

export async function showBacklinks(): Promise<void> {
  const pane = activePane();
  const dir = appState.workspaceDir;
  if (!pane || pane.disposed || !pane.file || dir === '') {
    showStatus('Open a file to see its backlinks.');
    return;
  }
  const file = pane.file;
  const generation = appState.workspaceGeneration;
  const { content, requestId } = openWorkspacePanel('Backlinks', file);
  try {
    const report = await scanWorkspaceIntelligence(dir);
    if (isStale(requestId, dir, generation)) return;
    const results: HTMLElement[] = [];
    for (const link of report.wikiBacklinks)
      if (link.target === file)
        results.push(resultButton(`${link.source}:${link.line} · Wiki link`, link.snippet, link.source, link.line));
    for (const mention of report.entityMentions)
      if (mention.entityFile === file)
        results.push(
          resultButton(`${mention.source}:${mention.line} · Entity mention: ${mention.matched}`, mention.snippet, mention.source, mention.line),
        );
    finish(content, results.length > 0 ? results : [line('No exact backlinks found.', 'empty')], report);
  } catch (failure) {
    if (isStale(requestId, dir, generation)) return;
    content.replaceChildren(line('Indexing failed: ' + reasonOf(failure), 'error'));
  }
}

const KIND_SECTIONS: [string, string][] = [
  ['character', 'Characters'],
  ['location', 'Locations'],
  ['event', 'Events'],
];

export async function showEntityRolodex(): Promise<void> {
  const dir = appState.workspaceDir;
  if (dir === '') {
    showStatus('Open a workspace to see its entities.');
    return;
  }
  const generation = appState.workspaceGeneration;
  const { content, requestId } = openWorkspacePanel('Entity Rolodex', 'Characters, locations, and events declared in frontmatter');
  try {
    const report = await scanWorkspaceIntelligence(dir);
    if (isStale(requestId, dir, generation)) return;
    const sections: HTMLElement[] = [];
    for (const [kind, heading] of KIND_SECTIONS) {
      const entities = report.entities.filter((e) => e.kind === kind);
      if (entities.length === 0) continue;
      const section = el('section', 'workspace-entity-group');
      section.append(el('h3', undefined, heading));
      for (const entity of entities) {
        const count = report.entityMentions.filter((m) => m.entityFile === entity.file).length;
        const aliases = entity.aliases.length > 0 ? 'Aliases: ' + entity.aliases.join(', ') : 'No aliases';
        section.append(
          resultButton(`${entity.name} · ${count} ${count === 1 ? 'mention' : 'mentions'}`, `${entity.file} · ${aliases}`, entity.file, null),
        );
      }
      sections.push(section);
    }
    finish(content, sections.length > 0 ? sections : [line('No entities declared in frontmatter.', 'empty')], report);
  } catch (failure) {
    if (isStale(requestId, dir, generation)) return;
    content.replaceChildren(line('Indexing failed: ' + reasonOf(failure), 'error'));
  }
}

export function installWorkspacePanels(target: Pick<Window, 'addEventListener'> = window): void {
  if (installed) return;
  installed = true;
  target.addEventListener('keydown', ((event: KeyboardEvent) => {
    if (event.key === 'Escape' && isPanelOpen()) {
      event.preventDefault();
      closeWorkspacePanel();
    }
  }) as EventListener);
}
