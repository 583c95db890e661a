import type { Text } from '@codemirror/state';
import type { Pane } from '../state/app-state';

let counter = 0;

export function newPaneId(): string {
  counter += 1;
  return `${Date.now()}${Math.random()}`.replace('0.', '') + '-' + counter;
}

// The pane's text lives as the editor's document while one exists; the plain
// string is made only when someone reads `content`, so typing in a long
// document does not copy the whole text on every keystroke.
interface TextHolder {
  text: string | null;
  doc: Text | null;
}
const holders = new WeakMap<Pane, TextHolder>();

export function createPaneRecord(el: HTMLElement): Pane {
  const pane = {
    id: newPaneId(),
    el,
    file: null,
    revision: null,
    wordCount: 0,
    preview: false,
    view: null,
    dirty: false,
    saveGeneration: 0,
    closing: false,
    disposed: false,
  } as unknown as Pane;
  const holder: TextHolder = { text: '', doc: null };
  holders.set(pane, holder);
  Object.defineProperty(pane, 'content', {
    enumerable: true,
    configurable: false,
    get(): string {
      if (holder.text === null) holder.text = holder.doc ? holder.doc.toString() : '';
      return holder.text;
    },
    set(value: string) {
      holder.text = value;
      holder.doc = null;
    },
  });
  return pane;
}

export function setPaneDocument(pane: Pane, doc: Text): void {
  const holder = holders.get(pane);
  if (!holder) {
    pane.content = doc.toString();
    return;
  }
  holder.doc = doc;
  holder.text = null;
}

// Compares without building the string when both sides are the same document.
export function paneContentIs(pane: Pane, text: string): boolean {
  const holder = holders.get(pane);
  if (holder && holder.text === null && holder.doc) {
    return holder.doc.length === text.length && holder.doc.toString() === text;
  }
  return pane.content === text;
}

export function paneDocument(pane: Pane): Text | null {
  return holders.get(pane)?.doc ?? null;
}
