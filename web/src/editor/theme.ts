import type { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

const themeRules = EditorView.theme({
  '&': {
    height: '100%',
    color: 'var(--text)',
    backgroundColor: 'var(--bg)',
    fontSize: 'var(--font-size)',
    fontFamily: 'var(--font-family)',
  },
  '.cm-content': { padding: '0', caretColor: 'var(--cursor-color)' },
  '&.cm-focused .cm-cursor': { borderLeftColor: 'var(--cursor-color)' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection': {
    backgroundColor: 'var(--selection-bg) !important',
  },
  '.cm-panels': { backgroundColor: 'var(--palette-bg)', color: 'var(--text)' },
  '.cm-button': {
    backgroundImage: 'none',
    backgroundColor: 'var(--bg)',
    border: '1px solid var(--border)',
    color: 'var(--text)',
    cursor: 'pointer',
    borderRadius: '4px',
  },
  '.cm-textfield': {
    backgroundColor: 'var(--bg)',
    border: '1px solid var(--border)',
    color: 'var(--text)',
    borderRadius: '4px',
    padding: '2px 4px',
  },
  '.cm-searchMatch': { backgroundColor: 'rgba(255, 255, 0, 0.4)', outline: '1px solid rgba(255, 255, 0, 0.8)' },
  '.cm-searchMatch.cm-searchMatch-selected': {
    backgroundColor: 'rgba(255, 100, 0, 0.4)',
    outline: '1px solid rgba(255, 100, 0, 0.8)',
  },
  '.cm-gutters': { backgroundColor: 'var(--bg)', color: 'var(--text-muted)', border: 'none' },
  '.cm-activeLine, .cm-activeLineGutter': { backgroundColor: 'transparent' },
  '.cm-scroller': {
    fontFamily: 'var(--font-family)',
    overflow: 'auto',
    lineHeight: 'var(--line-height)',
    padding: '40px 40px 20px 40px',
    justifyContent: 'center',
  },
  '&.cm-focused': { outline: 'none' },
  '.cm-line': { padding: '0' },
  // The completion list (wiki-link names) looks like the palette, in the
  // theme's colours, not in the component's monospace and blue.
  '.cm-tooltip.cm-tooltip-autocomplete': {
    backgroundColor: 'var(--palette-bg)',
    color: 'var(--text)',
    border: '1px solid var(--palette-border)',
    borderRadius: '8px',
    boxShadow: '0 8px 24px rgba(0, 0, 0, .25)',
    overflow: 'hidden',
  },
  '.cm-tooltip.cm-tooltip-autocomplete > ul': {
    fontFamily: 'var(--ui-font)',
    fontSize: '14px',
    maxHeight: '16em',
    minWidth: '220px',
    padding: '4px 0',
  },
  '.cm-tooltip.cm-tooltip-autocomplete > ul > li': { padding: '5px 12px', color: 'var(--text)', lineHeight: '1.4' },
  '.cm-tooltip.cm-tooltip-autocomplete > ul > li[aria-selected]': {
    backgroundColor: 'var(--selection-bg)',
    color: 'var(--accent)',
  },
  '.cm-tooltip.cm-tooltip-autocomplete .cm-completionIcon': { display: 'none' },
  '.cm-tooltip.cm-tooltip-autocomplete .cm-completionMatchedText': { textDecoration: 'none', fontWeight: '600' },
  // A comparison's own bar: what is shown, and the way out.
  '.cm-compare-bar': {
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'space-between',
    gap: '12px',
    padding: '6px 40px',
    font: '13px var(--ui-font)',
    color: 'var(--text-muted)',
    borderBottom: '1px solid var(--border)',
  },
  '.cm-compare-done': {
    font: '500 13px var(--ui-font)',
    color: 'var(--text)',
    backgroundColor: 'var(--bg)',
    border: '1px solid var(--border)',
    borderRadius: '6px',
    padding: '3px 12px',
    cursor: 'pointer',
  },
  '.cm-compare-done:hover': { backgroundColor: 'var(--bg-hover)' },
  '.cm-compare-done:focus-visible': { outline: '2px solid var(--accent)', outlineOffset: '1px' },
}, { dark: true });

// The footer, its status line and its alert lie over the bottom of the window:
// the caret is scrolled to stay above them (the stylesheet's --footer-reserve),
// and above the alert when it is taller.
function footerCover(view: EditorView): { bottom: number; elt: Element } | null {
  const doc = view.dom.ownerDocument;
  const height = doc.documentElement.clientHeight;
  const reserve = parseFloat(getComputedStyle(doc.body).getPropertyValue('--footer-reserve')) || 0;
  let top = height - reserve;
  const alert = doc.getElementById('footer-alert');
  if (alert && !alert.hidden) top = Math.min(top, alert.getBoundingClientRect().top);
  if (view.scrollDOM.getBoundingClientRect().bottom <= top) return null;
  return { bottom: top, elt: view.scrollDOM };
}

export const editorTheme: Extension = [themeRules, EditorView.coveredMargins.of(footerCover)];
