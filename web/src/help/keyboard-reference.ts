/*
 * web/src/help: the Help menu: the keyboard reference, the problem report, updates.
 *
 * The Keyboard Reference dialog (#help-overlay).
 *
 * Exported API
 *   openKeyboardReference(), closeKeyboardReference(), isKeyboardReferenceOpen()
 *   appReferenceText        re-exported from ./reference-data
 *   wireHelp()              called by the shell build
 */
import { closeOverlay, isOverlayOpen, openOverlay, type OverlayHandle } from '../foundation/overlays';
import { isAiAvailable } from '../services/ai';
import { isCompileAvailable, isWordExportAvailable } from '../services/compile';
import { isReplaceAvailable } from '../services/replace';
import { isPaletteAiAvailable } from '../palette/palette';
import {
  REFERENCE_NOTE, REFERENCE_SECTIONS, referenceIntro, shownEntry, type ReferenceFeature,
} from './reference-data';

export { appReferenceText } from './reference-data';

let handle: OverlayHandle | null = null;

function make<K extends keyof HTMLElementTagNameMap>(tag: K, text?: string, className?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

const AVAILABLE: Record<ReferenceFeature, () => boolean> = {
  replace: isReplaceAvailable,
  ask: isPaletteAiAvailable,
  ai: isAiAvailable,
  compile: isCompileAvailable,
  word: isWordExportAvailable,
};

function fillReference(region: HTMLElement): void {
  region.replaceChildren(make('p', referenceIntro(), 'help-intro'));
  for (const section of REFERENCE_SECTIONS) {
    const table = make('table');
    table.appendChild(make('caption', section.title));
    const head = make('thead');
    const headRow = make('tr');
    for (const title of ['Shortcut / command', 'Action']) {
      const th = make('th', title);
      th.scope = 'col';
      headRow.appendChild(th);
    }
    head.appendChild(headRow);
    table.appendChild(head);
    const body = make('tbody');
    for (const entry of section.entries.map((e) => shownEntry(e, (f) => AVAILABLE[f]()))) {
      const row = make('tr');
      const th = make('th');
      th.scope = 'row';
      if (entry.keys) th.appendChild(make('kbd', entry.command, 'key-cap'));
      else th.textContent = entry.command;
      row.appendChild(th);
      row.appendChild(make('td', entry.description));
      body.appendChild(row);
    }
    table.appendChild(body);
    region.appendChild(table);
  }
  region.appendChild(make('p', REFERENCE_NOTE, 'help-note'));
}

export function isKeyboardReferenceOpen(): boolean {
  return isOverlayOpen(document.getElementById('help-overlay'));
}

export function openKeyboardReference(): void {
  const overlay = document.getElementById('help-overlay');
  const region = document.getElementById('help-reference');
  if (!overlay || !region || isOverlayOpen(overlay)) return;
  const returnFocus = document.activeElement;
  fillReference(region);
  region.scrollTop = 0;
  handle = openOverlay(overlay, document.getElementById('help-close'));
  handle.returnFocus = returnFocus;
}

export function closeKeyboardReference(): void {
  const overlay = document.getElementById('help-overlay');
  if (!overlay || !isOverlayOpen(overlay)) return;
  closeOverlay(overlay, handle);
  handle = null;
}

export function wireHelp(): void {
  document.getElementById('help-close')?.addEventListener('click', closeKeyboardReference);
}
