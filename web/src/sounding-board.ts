/*
 * The detached Sounding Board window. Its conversation lives in the main page; until the
 * AI area fills this window, it follows the theme and tells the main page it is ready.
 */
import { emitTo } from './native/api';

function applyTheme(): void {
  let theme = 'dark';
  try {
    theme = localStorage.getItem('pref-theme') || 'dark';
  } catch {
    // storage unavailable: the dark default stands
  }
  for (const t of ['dark', 'light', 'sepia']) document.body.classList.remove(`theme-${t}`);
  document.body.classList.add(`theme-${theme}`);
}

applyTheme();
window.addEventListener('focus', applyTheme);
window.addEventListener('storage', (event) => {
  if (event.key === 'pref-theme') applyTheme();
});
void emitTo('main', 'mossquill:sounding-board:ready', null).catch(() => undefined);
