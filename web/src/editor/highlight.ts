import { HighlightStyle } from '@codemirror/language';
import { tags as t } from '@lezer/highlight';
import { footnoteTag } from './footnotes';
import { frontMatterDelimiterTag, frontMatterTag } from './front-matter-syntax';

const muted = 'var(--text-muted)';

export const highlightStyle = HighlightStyle.define([
  { tag: t.heading1, fontSize: '1.6em', fontWeight: 'bold' },
  { tag: t.heading2, fontSize: '1.4em', fontWeight: 'bold' },
  { tag: t.heading3, fontSize: '1.2em', fontWeight: 'bold' },
  { tag: [t.heading4, t.heading5, t.heading6, t.heading], fontWeight: 'bold' },
  { tag: t.strong, fontWeight: 'bold' },
  { tag: t.emphasis, fontStyle: 'italic' },
  { tag: t.strikethrough, textDecorationLine: 'line-through' },
  { tag: t.link, color: muted, textDecorationLine: 'underline' },
  { tag: t.url, color: muted },
  { tag: footnoteTag, color: muted, borderBottom: `1px dotted ${muted}` },
  { tag: t.quote, fontStyle: 'italic', color: muted, borderLeft: '2px solid var(--border)', paddingLeft: '10px' },
  {
    tag: t.monospace,
    fontFamily: 'monospace',
    background: 'rgba(128,128,128,0.1)',
    padding: '2px 4px',
    borderRadius: '3px',
  },
  { tag: [t.processingInstruction, t.meta, t.punctuation], color: muted, opacity: '0.4' },
  // Front matter is metadata: plain and muted, never a heading.
  { tag: frontMatterTag, color: muted, fontWeight: 'normal', fontStyle: 'normal' },
  { tag: frontMatterDelimiterTag, color: muted, opacity: '0.6' },
]);
