/*
 * The standalone HTML page of a compiled manuscript: rendered in text mode, its folder
 * images inlined as data URLs, the body cleaned with a narrow policy, and one
 * self-contained page around it that loads nothing from outside.
 *
 * Exported API
 *   buildStandaloneHtml(title, markdown, sanitize = sanitizeExportHtml, images = new Map())
 *   sanitizeExportHtml(html)
 *   EXPORT_POLICY, EXPORT_STYLE, EXPORT_TAGS, EXPORT_ATTRIBUTES
 */
import DOMPurify, { type DOMPurify as Purifier } from 'dompurify';
import { renderMarkdown } from '../read/markdown-render';
import { DATA_IMAGE } from '../read/image-source';

export const EXPORT_TAGS = [
  'p', 'br', 'hr', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'strong', 'em', 'del', 's', 'blockquote', 'ul', 'ol', 'li',
  'pre', 'code', 'table', 'thead', 'tbody', 'tr', 'th', 'td', 'a', 'sup', 'sub', 'section', 'img',
];

export const EXPORT_ATTRIBUTES = [
  'href', 'title', 'start', 'colspan', 'rowspan', 'align', 'id', 'class', 'aria-label', 'aria-describedby',
  'data-footnotes', 'data-footnote-ref', 'data-footnote-backref', 'src', 'alt',
];

export const EXPORT_POLICY = "default-src 'none'; img-src data:; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

export const EXPORT_STYLE =
  'body{max-width:44rem;margin:3rem auto;padding:0 1.5rem;font:18px/1.65 Georgia,serif;color:#222;background:#fff}' +
  'h1,h2,h3{line-height:1.2}img{max-width:100%;height:auto}pre{white-space:pre-wrap;overflow-wrap:anywhere}' +
  'table{border-collapse:collapse}td,th{border:1px solid #aaa;padding:.4rem}' +
  'blockquote{border-left:2px solid #aaa;margin-left:0;padding-left:1rem}a{color:inherit}' +
  '.sr-only{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap}' +
  'section.footnotes{margin-top:2rem;border-top:1px solid #aaa;font-size:.9em}' +
  '@media print{body{max-width:none;margin:0;font-size:12pt}h1,h2,h3{break-after:avoid}' +
  'pre,blockquote{break-inside:avoid}img{break-inside:avoid}}';

let purifier: Purifier | null = null;

// Built once: the instance and its "src" rule live as long as the page.
function exportPurifier(): Purifier {
  if (purifier) return purifier;
  const instance = DOMPurify(window);
  instance.addHook('uponSanitizeAttribute', (node, data) => {
    if (data.attrName !== 'src') return;
    const keep = node.nodeName.toLowerCase() === 'img' && DATA_IMAGE.test(data.attrValue);
    if (!keep) data.keepAttr = false;
  });
  purifier = instance;
  return instance;
}

export function sanitizeExportHtml(html: string): string {
  return exportPurifier().sanitize(html, {
    ALLOWED_TAGS: EXPORT_TAGS,
    ALLOWED_ATTR: EXPORT_ATTRIBUTES,
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
    RETURN_TRUSTED_TYPE: false,
  }) as string;
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

function escapeTitle(title: string): string {
  return title.replace(/[&<>"']/g, (ch) => ESCAPES[ch]);
}

export function buildStandaloneHtml(
  title: string,
  markdown: string,
  sanitize: (html: string) => string = sanitizeExportHtml,
  images: ReadonlyMap<string, string> = new Map(),
): string {
  const body = sanitize(renderMarkdown(markdown, 'text', images));
  return [
    '<!doctype html>',
    `<html lang="en"><head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="${EXPORT_POLICY}">` +
      `<meta name="viewport" content="width=device-width, initial-scale=1"><title>${escapeTitle(title)}</title>`,
    `<style>${EXPORT_STYLE}</style></head><body><main>${body}</main></body></html>`,
  ].join('\n');
}
