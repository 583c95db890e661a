/*
 * Applies the appearance preferences to the page (root custom properties, body classes).
 *
 * Exported API
 *   applyAppearance()   --font-family/--font-size/--line-height on the root element and the
 *                       classes theme-*, pref-adverb-*, pref-footer-* on the body
 */
import { readStored } from '../state/app-state';
import { preferenceRow, isPreferenceOption } from './preference-table';

function replaceClass(prefix: string, values: readonly string[], chosen: string): void {
  const body = document.body;
  for (const v of values) body.classList.remove(`${prefix}${v}`);
  body.classList.add(`${prefix}${chosen}`);
}

export function applyAppearance(): void {
  const fontRow = preferenceRow('pref-font')!;
  const storedFont = readStored('pref-font');
  const font = isPreferenceOption(fontRow, storedFont) ? storedFont : fontRow.defaultValue;
  // Only the font is checked against its options; an empty stored value means the default.
  const size = readStored('pref-size') || '16px';
  const lineHeight = readStored('pref-lineheight') || '1.6';
  const adverb = readStored('pref-adverb') || 'line';
  const theme = readStored('pref-theme') || 'dark';
  const footer = readStored('pref-footer') || 'always';

  const root = document.documentElement.style;
  root.setProperty('--font-family', font);
  root.setProperty('--font-size', size);
  root.setProperty('--line-height', lineHeight);

  replaceClass('pref-adverb-', ['color', 'highlight', 'line', 'off'], adverb);
  replaceClass('theme-', ['dark', 'light', 'sepia'], theme);
  replaceClass('pref-footer-', ['always', 'fade', 'hidden'], footer);
}
