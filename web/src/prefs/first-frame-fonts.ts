/*
 * The typefaces the first frame draws with, loaded before the page builds the
 * shell: a frame laid out in a fallback font would re-wrap every line when the
 * web font arrived (the faces declare font-display: swap). index.html preloads
 * the default faces, so their fetch overlaps the script's own load; another
 * chosen prose font is fetched here.
 *
 * Exported API
 *   firstFrameFaces(family)   the CSS font shorthands the shell and a document in `family` use
 *   loadFirstFrameFonts()     resolves once those faces are ready (or failed to load, or FONT_WAIT_MS passed)
 *   FONTS_READY_MARK          the performance mark made when they are ready
 */
import { readStored } from '../state/app-state';
import { isPreferenceOption, preferenceRow } from './preference-table';

// A face that cannot be read must not keep the page blank for long.
const FONT_WAIT_MS = 5000;

/** The user-timing mark made when the faces are ready, before the shell is built. */
export const FONTS_READY_MARK = 'mossquill-fonts-ready';

const UI_FACES = ['400 16px Inter', '500 16px Inter', '600 16px Inter'];

export function firstFrameFaces(family: string): string[] {
  // Prose in its regular, italic (emphasis, quotes) and bold (headings, strong) faces.
  return [`400 16px ${family}`, `italic 400 16px ${family}`, `700 16px ${family}`, ...UI_FACES];
}

function proseFamily(): string {
  const row = preferenceRow('pref-font');
  if (!row) return "'Lora', serif";
  const stored = readStored('pref-font');
  return isPreferenceOption(row, stored) ? stored : row.defaultValue;
}

// The faces are declared in the page's style sheets, which may still be on
// their way when the script runs; a face not declared yet would load nothing.
function styleSheetsLoaded(): Promise<unknown> {
  const pending = Array.from(document.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')).filter((link) => !link.sheet);
  return Promise.all(pending.map((link) => new Promise((resolve) => {
    link.addEventListener('load', resolve, { once: true });
    link.addEventListener('error', resolve, { once: true });
  })));
}

export function loadFirstFrameFonts(): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return Promise.resolve();
  const fonts = document.fonts;
  const loads = styleSheetsLoaded().then(() => Promise.all(firstFrameFaces(proseFamily()).map((face) => fonts.load(face).catch(() => []))));
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, FONT_WAIT_MS);
    void loads.then(() => {
      clearTimeout(timer);
      performance.mark(FONTS_READY_MARK);
      resolve();
    });
  });
}
