import { EditorSelection } from '@codemirror/state';
import type { Command, KeyBinding } from '@codemirror/view';
import { slot, use } from '../foundation/registry';
import { appState } from '../state/app-state';
import { openWikiLinkAt } from '../aids/wiki-links';
import { editorSeams } from './seams';

// Removes the marker around every range that has it on both sides, adds it
// around every other range; the ranges keep covering the same text.
export function toggleMarker(marker: string): Command {
  return (view) => {
    const { state } = view;
    const n = marker.length;
    const tr = state.changeByRange((range) => {
      const before = state.sliceDoc(range.from - n, range.from);
      const after = state.sliceDoc(range.to, range.to + n);
      if (range.from >= n && before === marker && after === marker) {
        return {
          changes: [{ from: range.from - n, to: range.from }, { from: range.to, to: range.to + n }],
          range: EditorSelection.range(range.anchor - n, range.head - n),
        };
      }
      return {
        changes: [{ from: range.from, insert: marker }, { from: range.to, insert: marker }],
        range: EditorSelection.range(range.anchor + n, range.head + n),
      };
    });
    view.dispatch(state.update(tr, { scrollIntoView: true, userEvent: 'input' }));
    return true;
  };
}

// The mirror action belongs to the pane module, which owns the pane list.
export const mirrorActionSlot = slot<() => void>('editor.mirrorActivePane');

export const editorKeymap: KeyBinding[] = [
  { key: 'Mod-Enter', run: () => { use(mirrorActionSlot)(); return true; } },
  { key: 'Mod-Shift-o', run: (view) => openWikiLinkAt(view, view.state.selection.main.head) },
  {
    key: 'Mod-.',
    run: (view) => appState.localHighlighting && editorSeams.addWordAtCaret(view),
  },
  { key: 'Mod-b', run: toggleMarker('**') },
  { key: 'Mod-i', run: toggleMarker('*') },
];
