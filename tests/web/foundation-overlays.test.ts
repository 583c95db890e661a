import { beforeEach, describe, expect, it } from 'vitest';
import {
  closeOverlay,
  handleTrapKey,
  openOverlay,
  updateInertState,
} from '../../web/src/foundation/overlays';

function page(): void {
  document.body.innerHTML = `<div id="app">
    <div id="editor-container"></div>
    <aside id="review-panel"></aside>
    <div class="palette-overlay" id="palette-overlay"><div class="palette"><input id="palette-input"></div></div>
    <div class="settings-overlay" id="settings-overlay"><div class="settings-modal"><button id="s1">a</button><button id="s2" disabled>b</button><button id="s3">c</button></div></div>
    <div class="quick-capture-overlay" id="qc"></div>
  </div>
  <div id="action-pill" aria-hidden="true"></div>
  <div id="sounding-board" aria-hidden="false"></div>`;
}

const ids = ['editor-container', 'review-panel', 'palette-overlay', 'settings-overlay', 'qc', 'conflict', 'action-pill', 'sounding-board'];

function inertMap(): Record<string, boolean | undefined> {
  const out: Record<string, boolean | undefined> = {};
  for (const id of ids) {
    const el = document.getElementById(id);
    if (el) out[id] = el.hasAttribute('inert');
  }
  return out;
}

function setup(open: { palette?: boolean; settings?: boolean; capture?: boolean; conflict?: boolean; review?: boolean }): void {
  page();
  if (open.palette) document.getElementById('palette-overlay')!.classList.add('active');
  if (open.settings) document.getElementById('settings-overlay')!.classList.add('active');
  if (open.capture) document.getElementById('qc')!.classList.add('active');
  if (open.review) document.getElementById('review-panel')!.classList.add('active');
  if (open.conflict) {
    const c = document.createElement('div');
    c.className = 'save-conflict-overlay';
    c.id = 'conflict';
    document.getElementById('app')!.appendChild(c);
  }
  updateInertState();
}

describe('inert matrix', () => {
  it.each([
    ['nothing open', {}, { 'editor-container': false, 'review-panel': true, 'palette-overlay': true, 'settings-overlay': true, qc: true, 'action-pill': false, 'sounding-board': false }],
    ['review panel open', { review: true }, { 'editor-container': false, 'review-panel': false, 'palette-overlay': true, 'settings-overlay': true, qc: true, 'action-pill': false, 'sounding-board': false }],
    ['palette open', { palette: true, review: true }, { 'editor-container': true, 'review-panel': true, 'palette-overlay': false, 'settings-overlay': true, qc: true, 'action-pill': true, 'sounding-board': true }],
    ['dialog open', { settings: true }, { 'editor-container': true, 'review-panel': true, 'palette-overlay': true, 'settings-overlay': false, qc: true, 'action-pill': true, 'sounding-board': true }],
    ['quick capture over the palette', { palette: true, capture: true }, { 'editor-container': true, 'review-panel': true, 'palette-overlay': true, 'settings-overlay': true, qc: false, 'action-pill': true, 'sounding-board': true }],
    ['conflict over quick capture', { capture: true, settings: true, conflict: true }, { 'editor-container': true, 'review-panel': true, 'palette-overlay': true, 'settings-overlay': true, qc: true, conflict: false, 'action-pill': true, 'sounding-board': true }],
  ])('%s', (_label, open, expected) => {
    setup(open);
    expect(inertMap()).toEqual(expected);
  });

  it('keeps a hidden Sounding Board panel inert without any overlay', () => {
    setup({});
    document.getElementById('sounding-board')!.setAttribute('aria-hidden', 'true');
    updateInertState();
    expect(document.getElementById('sounding-board')!.hasAttribute('inert')).toBe(true);
  });
});

describe('overlay contract', () => {
  beforeEach(page);

  it('opens with the focus on its first control and gives it back on close', () => {
    const start = document.createElement('button');
    document.getElementById('editor-container')!.appendChild(start);
    start.focus();
    const overlay = document.getElementById('settings-overlay')!;
    const handle = openOverlay(overlay);
    expect(overlay.getAttribute('aria-hidden')).toBe('false');
    expect(document.activeElement?.id).toBe('s1');
    expect(document.getElementById('editor-container')!.hasAttribute('inert')).toBe(true);
    closeOverlay(overlay, handle);
    expect(overlay.classList.contains('active')).toBe(false);
    expect(overlay.hasAttribute('inert')).toBe(true);
    expect(document.activeElement).toBe(start);
  });

  it('runs the fallback when the remembered element is gone', () => {
    const start = document.createElement('button');
    document.body.appendChild(start);
    start.focus();
    const overlay = document.getElementById('settings-overlay')!;
    const handle = openOverlay(overlay);
    start.remove();
    let fellBack = false;
    closeOverlay(overlay, handle, () => (fellBack = true));
    expect(fellBack).toBe(true);
  });
});

describe('tab trap', () => {
  beforeEach(() => {
    page();
    openOverlay(document.getElementById('settings-overlay')!);
  });

  function tab(shift = false): KeyboardEvent {
    const e = new KeyboardEvent('keydown', { key: 'Tab', shiftKey: shift, cancelable: true });
    handleTrapKey(e);
    return e;
  }

  it('wraps from the last control to the first, skipping disabled ones', () => {
    document.getElementById('s3')!.focus();
    expect(tab().defaultPrevented).toBe(true);
    expect(document.activeElement?.id).toBe('s1');
  });

  it('wraps backwards from the first to the last', () => {
    document.getElementById('s1')!.focus();
    tab(true);
    expect(document.activeElement?.id).toBe('s3');
  });

  it('leaves a Tab in the middle to the web view', () => {
    document.getElementById('s1')!.focus();
    expect(tab().defaultPrevented).toBe(false);
  });

  it('stands aside while a save conflict is shown', () => {
    const c = document.createElement('div');
    c.className = 'save-conflict-overlay';
    document.getElementById('app')!.appendChild(c);
    document.getElementById('s3')!.focus();
    expect(tab().defaultPrevented).toBe(false);
  });
});
