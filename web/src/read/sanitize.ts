import DOMPurify from 'dompurify';
import { readModeSanitizerConfig } from './markdown-render';

// The only way rendered document HTML reaches the page.
export function sanitizeReadMode(html: string): string {
  return DOMPurify.sanitize(html, { ...readModeSanitizerConfig, RETURN_TRUSTED_TYPE: false }) as string;
}

// The same, as nodes ready to insert: the markup is parsed once instead of
// being parsed, written out and parsed again.
export function sanitizeReadModeFragment(html: string): DocumentFragment {
  return DOMPurify.sanitize(html, { ...readModeSanitizerConfig, RETURN_DOM_FRAGMENT: true }) ?? document.createDocumentFragment();
}
