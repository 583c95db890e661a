import { beforeEach, describe, expect, it } from 'vitest';
import { createPane } from '../../web/src/panes/panes';
import { openDocumentInPane } from '../../web/src/panes/documents';
import { setDocumentList, setWorkspace, type Pane } from '../../web/src/state/app-state';
import { exportDocumentAsWord, openCompileDialog } from '../../web/src/services/compile';
import { installCompilation } from '../../web/src/compile/install';
import { clearDiagnosticsForTests, diagnosticsSnapshot } from '../../web/src/foundation/diagnostics';
import { showStatus } from '../../web/src/foundation/status';
import { FOLDER, alertTexts, callsOf, disk, freshShell, overrides, settle, statusText, writeOnDisk } from './panes-fixture';

installCompilation();

let compileJson: string | null;
let exportAnswer: () => unknown;

beforeEach(() => {
  freshShell();
  clearDiagnosticsForTests();
  compileJson = null;
  exportAnswer = () => ({ cancelled: false, path: '/out/novel.docx', documentCount: 1, wordCount: 3 });
  overrides.set('read_compilation_manifest', () => null);
  overrides.set('read_workspace_data', () =>
    compileJson === null
      ? { present: false, content: null, revision: null, problem: null }
      : { present: true, content: compileJson, revision: 'r1', problem: null });
  overrides.set('prepare_compilation', ({ title, documents }) => ({
    title, content: disk.get(documents[0])!.content, documentCount: 1, wordCount: 3,
  }));
  overrides.set('export_compilation', () => exportAnswer());
});

async function openPane(name = 'chapter.md', content = 'One two three.'): Promise<Pane> {
  writeOnDisk(name, content);
  setDocumentList([...disk.keys()].sort());
  const pane = createPane()!;
  expect(await openDocumentInPane(name, pane)).toBe(true);
  return pane;
}

async function run(): Promise<void> {
  await exportDocumentAsWord();
  await settle(20);
}

const NOTE = ` Saved manuscript details at ${FOLDER}/.mossquill/compile.json could not be read; defaults were used.`;
const EMPTY = { author: '', byline: '', contact: '', headerSurname: '' };

describe('Export Document as Word', () => {
  it('needs a folder and a document', async () => {
    await run();
    expect(statusText()).toBe('Open a document to export it as Word.');
    setWorkspace('');
    await run();
    expect(statusText()).toBe('Open a workspace to export a document.');
    expect(callsOf('prepare_compilation')).toHaveLength(0);
  });

  it.each<[string, string | null, string, object, string]>([
    ['without compile.json: the folder’s name and empty details', null, 'novel', EMPTY, ''],
    ['with saved details and title', JSON.stringify({ title: ' Saved ', manuscript: { author: 'Ann Lee' } }), ' Saved ', { ...EMPTY, author: 'Ann Lee' }, ''],
    ['with a saved title that is blank', JSON.stringify({ title: '  ', manuscript: {} }), 'novel', EMPTY, ''],
    ['with an author holding a line break', JSON.stringify({ title: 'Saved', manuscript: { author: 'A\nB' } }), 'novel', EMPTY, NOTE],
    ['with compile.json that is no JSON', '{', 'novel', EMPTY, NOTE],
    ['with compile.json that is null', 'null', 'novel', EMPTY, NOTE],
  ])('%s', async (_, stored, title, metadata, note) => {
    compileJson = stored;
    const pane = await openPane();
    pane.view!.dispatch({ changes: { from: 0, insert: 'Zero ' } });
    await run();
    expect(disk.get('chapter.md')!.content).toBe('Zero One two three.');
    expect(callsOf('prepare_compilation').map((c) => c.args)).toEqual([{ dir: FOLDER, title, documents: ['chapter.md'] }]);
    expect(callsOf('export_compilation').map((c) => c.args)).toEqual([
      { dir: FOLDER, title, documents: ['chapter.md'], format: 'docx', content: 'Zero One two three.', metadata, scope: 'document' },
    ]);
    // The path stays on screen as a success notice, not a line that fades or yields to alerts.
    expect(alertTexts()).toEqual([`Exported chapter.md as Word to /out/novel.docx.${note}`]);
    expect(document.getElementById('footer-alert')!.classList.contains('footer-alert-success')).toBe(true);
    expect(callsOf('write_workspace_data')).toHaveLength(0);
  });

  it('reports the export even while an alert is shown', async () => {
    await openPane();
    showStatus('Autosave failed: disk full', true);
    await run();
    expect(alertTexts()).toEqual(['Autosave failed: disk full', 'Exported chapter.md as Word to /out/novel.docx.']);
  });

  it('says when the save dialog was cancelled', async () => {
    exportAnswer = () => ({ cancelled: true, path: null, documentCount: 1, wordCount: 3 });
    await openPane();
    await run();
    expect(statusText()).toBe('Word export cancelled.');
  });

  it('shows a native refusal and records it', async () => {
    exportAnswer = () => {
      throw 'A document changed while preparing the export; export again';
    };
    await openPane();
    await run();
    expect(alertTexts()).toEqual(['Word export failed: A document changed while preparing the export; export again']);
    expect(diagnosticsSnapshot().map((d) => [d.code, d.context])).toEqual([['export_failed', { errorClass: 'unknown' }]]);
  });

  it('stops when the folder changes during the export', async () => {
    let release!: () => void;
    const held = new Promise<void>((done) => (release = done));
    overrides.set('read_workspace_data', async () => {
      await held;
      return { present: false, content: null, revision: null, problem: null };
    });
    await openPane();
    const running = exportDocumentAsWord();
    await settle(10);
    // A second request while one runs does nothing.
    await exportDocumentAsWord();
    setWorkspace('/elsewhere');
    release();
    await running;
    expect(alertTexts()).toEqual(['Word export failed: The workspace changed during export.']);
    expect(callsOf('read_workspace_data')).toHaveLength(1);
    expect(callsOf('prepare_compilation')).toHaveLength(0);
  });

  it('does nothing while the Compile dialog is open', async () => {
    await openPane();
    openCompileDialog();
    await settle(40);
    await run();
    expect(callsOf('prepare_compilation')).toHaveLength(0);
    expect(statusText()).toBe('');
  });
});
