import DOMPurify from 'dompurify';
import { readModeSanitizerConfig } from './markdown-render';

// The only way rendered document HTML reaches the page.
export function sanitizeReadMode(html: string): string {
  return DOMPurify.sanitize(html, { ...readModeSanitizerConfig, RETURN_TRUSTED_TYPE: false }) as string;
}
