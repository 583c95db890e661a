// Where the keys go when a dialog closes or nothing has the focus: a writer
// who types after an action must not lose the text.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { closeOverlay, openOverlay } from '../../web/src/foundation/overlays';
import { keepKeysInEditor } from '../../web/src/foundation/focus';
import { setActivePaneId, setPanes, type Pane } from '../../web/src/state/app-state';

let editor: HTMLElement;

function page(): void {
  document.body.innerHTML = `<div id="app">
    <div id="editor-container"><div class="editor-pane"><div class="cm-content" tabindex="0" contenteditable="true"></div></div></div>
    <div class="palette-overlay" id="palette-overlay"><div class="palette"><input id="palette-input"></div></div>
    <div class="settings-overlay" id="settings-overlay"><div class="settings-modal"><button id="s1">a</button></div></div>
  </div>`;
  editor = document.querySelector<HTMLElement>('.cm-content')!;
  const pane = { id: 'p1', disposed: false, view: { focus: () => editor.focus() } } as unknown as Pane;
  setPanes([pane]);
  setActivePaneId('p1');
}

beforeEach(page);
afterEach(() => {
  setPanes([]);
  setActivePaneId(null);
});

describe('closing a dialog opened while nothing had the focus', () => {
  it('focuses the active editor rather than the body', () => {
    (document.activeElement as HTMLElement | null)?.blur();
    expect(document.activeElement).toBe(document.body);
    const overlay = document.getElementById('settings-overlay')!;
    const handle = openOverlay(overlay);
    closeOverlay(overlay, handle);
    expect(document.activeElement).toBe(editor);
  });
});

describe('keys that reach the body', () => {
  // One listener for the whole file: installing per test would stack them.
  const target = new EventTarget();
  keepKeysInEditor(target as unknown as Window);

  const press = (init: KeyboardEventInit) => target.dispatchEvent(new KeyboardEvent('keydown', init));

  it.each([
    ['a letter', { key: 'a' }, true],
    ['Enter', { key: 'Enter' }, true],
    ['Shift and a letter', { key: 'A', shiftKey: true }, true],
    ['a Ctrl shortcut', { key: 'k', ctrlKey: true }, false],
    ['Escape', { key: 'Escape' }, false],
    ['Tab', { key: 'Tab' }, false],
  ])('%s moves the focus into the editor: %s', (_label, init, moves) => {
    (document.activeElement as HTMLElement | null)?.blur();
    press(init);
    expect(document.activeElement === editor).toBe(moves);
  });

  it.each([
    ['the palette', 'palette-overlay'],
    ['a dialog', 'settings-overlay'],
  ])('stay where they are while %s is open', (_label, id) => {
    document.getElementById(id)!.classList.add('active');
    (document.activeElement as HTMLElement | null)?.blur();
    press({ key: 'a' });
    expect(document.activeElement).toBe(document.body);
  });

  it('leave a focused control alone', () => {
    const outside = document.createElement('button');
    document.getElementById('editor-container')!.appendChild(outside);
    outside.focus();
    press({ key: 'a' });
    expect(document.activeElement).toBe(outside);
  });
});
