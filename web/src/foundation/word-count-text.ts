/*
 * Numbers and word counts as the writer reads them.
 *
 * Exported API
 *   numberFormatFor(language)   the page language's format; English where the system
 *                               names no language ("C", "POSIX") or one that groups no digits
 *   localNumber(n)              n in the page's number format ("30,433")
 *   wordsText(n)                "1 word", "30,433 words"
 */

const FALLBACK = 'en-US';

export function numberFormatFor(language: string): Intl.NumberFormat {
  try {
    const format = new Intl.NumberFormat(language || FALLBACK);
    // A system without a language gives a format that never groups digits.
    if (format.format(1_000_000) !== '1000000') return format;
  } catch {
    // "C" and other names that are no language tag
  }
  return new Intl.NumberFormat(FALLBACK);
}

let pageFormat: Intl.NumberFormat | null = null;

export function localNumber(n: number): string {
  pageFormat ??= numberFormatFor(typeof navigator === 'undefined' ? '' : navigator.language);
  return pageFormat.format(n);
}

export function wordsText(n: number): string {
  return `${localNumber(n)} ${Math.abs(n) === 1 ? 'word' : 'words'}`;
}
