import { beforeEach, describe, expect, it } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { appState, setDocumentList, setWorkspace, type Pane } from '../../web/src/state/app-state';
import {
  closeWorkspacePanel, installWorkspacePanels, renderIndexingNotices, showBacklinks, showEntityRolodex,
} from '../../web/src/intelligence/workspace-panels';
import { installWikiLinkNavigation, wikiLinkResolvedSlot } from '../../web/src/services/intelligence';
import { provide } from '../../web/src/foundation/registry';
import { installWindowEvents } from '../../web/src/shell/window-events';
import type { IntelligenceReport } from '../../web/src/native/commands';
import { disk, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

const $ = (id: string) => document.getElementById(id)!;
const isOpen = () => $('workspace-panel-overlay').classList.contains('active');

function report(parts: Partial<IntelligenceReport> = {}): IntelligenceReport {
  return { entities: [], wikiBacklinks: [], entityMentions: [], diagnostics: [], ...parts };
}

async function open(name: string, content: string, pane: Pane = createPane()!): Promise<Pane> {
  if (!disk.has(name)) writeOnDisk(name, content);
  setDocumentList([...disk.keys()].sort());
  expect(await openDocumentInPane(name, pane)).toBe(true);
  return pane;
}

function deferredScan(): { resolve: (r: IntelligenceReport) => void } {
  let resolve: (r: IntelligenceReport) => void = () => undefined;
  overrides.set('scan_workspace_intelligence', () => new Promise<IntelligenceReport>((r) => (resolve = r)));
  return { resolve: (r) => resolve(r) };
}

installWorkspacePanels();
provide(wikiLinkResolvedSlot, closeWorkspacePanel);
installWikiLinkNavigation();
installWindowEvents();

beforeEach(() => freshShell());

describe('Backlinks', () => {
  it('needs an open document', async () => {
    await showBacklinks();
    expect(document.getElementById('workspace-panel-overlay')).toBeNull();
    expect(statusText()).toBe('Open a file to see its backlinks.');
  });

  it('lists wiki links, then mentions, as text, with every notice, and focuses the first result', async () => {
    await open('Anna.md', '# Anna\n');
    overrides.set('scan_workspace_intelligence', () =>
      report({
        wikiBacklinks: [
          { source: 'ch1.md', target: 'Anna.md', line: 3, snippet: 'see [[Anna]] <img src=x>' },
          { source: 'ch2.md', target: 'Other.md', line: 1, snippet: 'elsewhere' },
        ],
        entityMentions: [{ source: 'ch1.md', entityFile: 'Anna.md', matched: "Anna", line: 3, snippet: "Anna's hat" }],
        diagnostics: [
          { file: null, line: null, kind: 'entityLimit', message: 'Entity indexing was limited to 500 entities' },
          { file: 'x<b>.md', line: null, kind: 'readError', message: 'gone' },
          { file: 'y.md', line: 4, kind: 'unresolvedWikiLink', message: "Could not resolve wiki link target 'Z' (unresolved)" },
        ],
      }),
    );
    await showBacklinks();
    expect(isOpen()).toBe(true);
    expect($('workspace-panel-title').textContent).toBe('Backlinks');
    expect($('workspace-panel-subtitle').textContent).toBe('Anna.md');
    await settle();
    const buttons = [...document.querySelectorAll<HTMLButtonElement>('#workspace-panel-content .workspace-result')];
    expect(buttons.map((b) => b.querySelector('.workspace-result-title')!.textContent)).toEqual([
      'ch1.md:3 · Wiki link',
      'ch1.md:3 · Entity mention: Anna',
    ]);
    expect(buttons[0].querySelector('.workspace-result-snippet')!.textContent).toBe('see [[Anna]] <img src=x>');
    expect(document.querySelector('#workspace-panel-content img')).toBeNull();
    expect(document.activeElement).toBe(buttons[0]);
    const notices = document.querySelector('.workspace-diagnostics')!;
    expect(notices.querySelector('summary')!.textContent).toBe('3 indexing notices');
    expect([...notices.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      'Entity indexing was limited to 500 entities',
      'x<b>.md: gone',
      "y.md:4: Could not resolve wiki link target 'Z' (unresolved)",
    ]);
    expect(notices.querySelector('b')).toBeNull();
  });

  it('a result opens its document at the line and gives the editor the focus', async () => {
    await open('Anna.md', '# Anna\n');
    writeOnDisk('ch1.md', 'one\ntwo\nthree');
    setDocumentList([...disk.keys()].sort());
    overrides.set('scan_workspace_intelligence', () =>
      report({ wikiBacklinks: [{ source: 'ch1.md', target: 'Anna.md', line: 99, snippet: 's' }] }),
    );
    await showBacklinks();
    await settle();
    document.querySelector<HTMLButtonElement>('.workspace-result')!.click();
    expect(isOpen()).toBe(false);
    for (let i = 0; i < 20 && appState.panes[0].file !== 'ch1.md'; i++) await new Promise((r) => setTimeout(r, 20));
    await settle();
    const pane = appState.panes[0];
    expect(pane.file).toBe('ch1.md');
    // Beyond the end: the last line.
    expect(pane.view!.state.selection.main.head).toBe(pane.view!.state.doc.line(3).from);
    expect(pane.view!.hasFocus || document.activeElement === pane.view!.contentDOM).toBe(true);
  });

  it('closing while the scan runs drops its result, even after opening again', async () => {
    await open('Anna.md', '# Anna\n');
    const first = deferredScan();
    void showBacklinks();
    await settle();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(isOpen()).toBe(false);
    const second = deferredScan();
    void showBacklinks();
    await settle();
    first.resolve(report({ wikiBacklinks: [{ source: 'old.md', target: 'Anna.md', line: 1, snippet: 'x' }] }));
    await settle();
    expect($('workspace-panel-content').textContent).toBe('Scanning workspace...');
    second.resolve(report());
    await settle();
    expect($('workspace-panel-content').textContent).toBe('No exact backlinks found.');
  });

  it('a failed scan shows its sentence as an alert', async () => {
    await open('Anna.md', '# Anna\n');
    overrides.set('scan_workspace_intelligence', () => {
      throw 'Invalid workspace: No such file or directory (os error 2)';
    });
    await showBacklinks();
    await settle();
    const line = document.querySelector('#workspace-panel-content .palette-item.error')!;
    expect(line.getAttribute('role')).toBe('alert');
    expect(line.textContent).toBe('Indexing failed: Invalid workspace: No such file or directory (os error 2)');
  });

  it('a folder change while scanning drops the result', async () => {
    await open('Anna.md', '# Anna\n');
    const scan = deferredScan();
    void showBacklinks();
    await settle();
    setWorkspace('/elsewhere');
    scan.resolve(report({ wikiBacklinks: [{ source: 'a.md', target: 'Anna.md', line: 1, snippet: 'x' }] }));
    await settle();
    expect(document.querySelector('.workspace-result')).toBeNull();
  });
});

describe('the Entity Rolodex', () => {
  it('needs a folder', async () => {
    setWorkspace('');
    await showEntityRolodex();
    expect(statusText()).toBe('Open a workspace to see its entities.');
  });

  it('groups entities by kind with mention counts and aliases', async () => {
    overrides.set('scan_workspace_intelligence', () =>
      report({
        entities: [
          { file: 'Rome.md', kind: 'location', name: 'Rome', aliases: [] },
          { file: 'Anna.md', kind: 'character', name: 'Anna', aliases: ['Annushka', 'the widow'] },
          { file: 'Lee.md', kind: 'character', name: 'Lee', aliases: [] },
        ],
        entityMentions: [
          { source: 'a.md', entityFile: 'Anna.md', matched: 'Anna', line: 1, snippet: '' },
          { source: 'b.md', entityFile: 'Lee.md', matched: 'Lee', line: 1, snippet: '' },
          { source: 'c.md', entityFile: 'Lee.md', matched: 'Lee', line: 2, snippet: '' },
        ],
      }),
    );
    await showEntityRolodex();
    await settle();
    const groups = [...document.querySelectorAll('.workspace-entity-group')];
    expect(groups.map((g) => g.querySelector('h3')!.textContent)).toEqual(['Characters', 'Locations']);
    const titles = [...document.querySelectorAll('.workspace-result-title')].map((t) => t.textContent);
    expect(titles).toEqual(['Anna · 1 mention', 'Lee · 2 mentions', 'Rome · 0 mentions']);
    const snippets = [...document.querySelectorAll('.workspace-result-snippet')].map((t) => t.textContent);
    expect(snippets).toEqual(['Anna.md · Aliases: Annushka, the widow', 'Lee.md · No aliases', 'Rome.md · No aliases']);
    expect(document.activeElement).toBe(document.querySelector('.workspace-result'));
    expect(renderIndexingNotices(report())).toBeNull();
  });

  it('says so without entities, and Close gives the focus back', async () => {
    const before = document.createElement('button');
    document.getElementById('app')!.append(before);
    before.focus();
    overrides.set('scan_workspace_intelligence', () => report());
    await showEntityRolodex();
    await settle();
    expect($('workspace-panel-content').textContent).toBe('No entities declared in frontmatter.');
    $('workspace-panel-close').click();
    expect(isOpen()).toBe(false);
    expect($('workspace-panel-overlay').getAttribute('aria-hidden')).toBe('true');
    expect(document.activeElement).toBe(before);
  });
});

describe('wiki-link navigation', () => {
  it('opens a resolved target and closes the panel; a missing or ambiguous one only says so', async () => {
    writeOnDisk('People/Anna.md', 'Anna');
    writeOnDisk('A/Twin.md', '');
    writeOnDisk('B/Twin.md', '');
    await open('ch1.md', 'see [[Anna]]');
    overrides.set('scan_workspace_intelligence', () => report());
    await showEntityRolodex();
    await settle();
    window.dispatchEvent(new CustomEvent('mossquill:open-wiki-link', { detail: { target: 'Twin' } }));
    expect(statusText()).toBe('Wiki link "Twin" is missing or ambiguous.');
    expect(isOpen()).toBe(true);
    window.dispatchEvent(new CustomEvent('mossquill:open-wiki-link', { detail: { target: 'Nobody' } }));
    expect(statusText()).toBe('Wiki link "Nobody" is missing or ambiguous.');
    window.dispatchEvent(new CustomEvent('mossquill:open-wiki-link', { detail: { target: 'anna' } }));
    expect(isOpen()).toBe(false);
    for (let i = 0; i < 20 && appState.panes[0].file !== 'People/Anna.md'; i++) await new Promise((r) => setTimeout(r, 20));
    expect(appState.panes[0].file).toBe('People/Anna.md');
  });
});
