import { EditorView } from '@codemirror/view';
import { appState, type Pane } from '../state/app-state';
import { openWikiLinkAt } from '../aids/wiki-links';
import { isRestoringSession, scheduleSessionSave } from '../session/session';
import { groupView, slotGroup } from '../foundation/registry';

// The pane module hands in how a pane becomes active and how references
// follow a scroll; the editor itself does not own the pane list.
export interface EditorPaneHooks {
  setActivePane(id: string): void;
  syncReferenceScroll(pane: Pane): void;
}
export const editorPaneHookSlots = slotGroup<EditorPaneHooks>('editor.pane', { setActivePane: true, syncReferenceScroll: true });
const hooks = groupView(editorPaneHookSlots);

export function editorDomHandlers(pane: Pane) {
  return EditorView.domEventHandlers({
    focus: () => {
      if (appState.activePaneId !== pane.id && !isRestoringSession()) hooks.setActivePane(pane.id);
      return false;
    },
    mousedown: (event, view) => {
      if (event.button !== 0 || !(event.ctrlKey || event.metaKey)) return false;
      const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
      if (pos === null || !openWikiLinkAt(view, pos)) return false;
      event.preventDefault();
      return true;
    },
    scroll: () => {
      scheduleSessionSave();
      hooks.syncReferenceScroll(pane);
      return false;
    },
  });
}
