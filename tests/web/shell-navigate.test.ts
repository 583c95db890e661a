import './editor-dom-stubs';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { EditorView } from '@codemirror/view';
import { navigateToFile } from '../../web/src/shell/window-events';
import { pageActionSlots } from '../../web/src/services/page-actions';
import { provideAll } from '../../web/src/foundation/registry';
import { setActivePaneId, setPanes, setWorkspace, type Pane } from '../../web/src/state/app-state';

const setActivePane = vi.fn((id: string) => setActivePaneId(id));
const openDocumentInPane = vi.fn(async (name: string, pane: Pane) => {
  pane.file = name;
  return true;
});
provideAll(pageActionSlots, { setActivePane, openDocumentInPane });

let view: EditorView;
let pane: Pane;

beforeEach(() => {
  document.body.innerHTML = '';
  view = new EditorView({ doc: 'one\ntwo\nthree', parent: document.body });
  pane = { id: 'p', file: 'a.md', preview: false, disposed: false, view } as unknown as Pane;
  setWorkspace('/f');
  setPanes([pane]);
  setActivePaneId('p');
  openDocumentInPane.mockClear();
});

const caretLine = () => view.state.doc.lineAt(view.state.selection.main.head).number;

describe('navigate to a document', () => {
  it.each([
    ['line 2', 2, 2],
    ['a line past the end goes to the last line', 99, 3],
    ['line 0 leaves the caret', 0, 1],
    ['a fraction leaves the caret', 1.5, 1],
    ['text leaves the caret', '2', 1],
  ])('%s', async (_label, line, expected) => {
    await navigateToFile({ file: 'a.md', line });
    expect(caretLine()).toBe(expected);
    expect(openDocumentInPane).not.toHaveBeenCalled();
  });

  it('opens another document in the active pane first', async () => {
    await navigateToFile({ file: 'b.md', line: 3 });
    expect(openDocumentInPane).toHaveBeenCalledWith('b.md', pane, expect.any(Function));
    expect(caretLine()).toBe(3);
  });

  it('drops the move when the folder changed during the wait', async () => {
    openDocumentInPane.mockImplementationOnce(async (name: string, p: Pane) => {
      setWorkspace('/g');
      p.file = name;
      return true;
    });
    await navigateToFile({ file: 'b.md', line: 3 });
    expect(caretLine()).toBe(1);
  });

  it('ignores an event without a file or without a folder', async () => {
    await navigateToFile({ line: 2 });
    setWorkspace('');
    await navigateToFile({ file: 'a.md', line: 2 });
    expect(caretLine()).toBe(1);
  });
});
