/*
 * Finding the passage a critique quotes: exactly after normalising typography and
 * emphasis marks, or approximately when the model changed a word or two. Offsets are
 * UTF-16 units of the source text.
 *
 * Exported API
 *   normalizeForAnchoring(text) -> {text, map}   map[i] = source offset of normalised unit i (+ a final entry)
 *   anchorQuote(normalised, quote, taken) -> {from, to, confidence} | null
 *   editDistance(a, b, limit)
 */

export interface Normalized {
  text: string;
  map: number[];
}

export interface Anchor {
  from: number;
  to: number;
  confidence: 'exact' | 'approximate';
}

const SKIPPED = new Set(['*', '_', '`', '#', '>']);
const DOUBLE_QUOTES = new Set(['\u201c', '\u201d']);
const SINGLE_QUOTES = new Set(['\u2018', '\u2019']);
const DASHES = new Set(['\u2014', '\u2013']);

export function normalizeForAnchoring(source: string): Normalized {
  let text = '';
  const map: number[] = [];
  const put = (s: string, at: number): void => {
    text += s;
    for (let i = 0; i < s.length; i += 1) map.push(at);
  };
  for (let i = 0; i < source.length; i += 1) {
    const ch = source[i];
    if (SKIPPED.has(ch)) continue;
    if (DOUBLE_QUOTES.has(ch)) put('"', i);
    else if (SINGLE_QUOTES.has(ch)) put("'", i);
    else if (DASHES.has(ch)) put('-', i);
    else if (ch === '\u2026') put('...', i);
    else if (/\s/.test(ch)) {
      if (!text.endsWith(' ')) put(' ', i);
    } else put(ch.toLowerCase(), i);
  }
  map.push(source.length);
  return { text, map };
}

function overlaps(from: number, to: number, taken: ReadonlyArray<readonly [number, number]>): boolean {
  return taken.some(([a, b]) => Math.max(a, from) < Math.min(b, to));
}

/** Levenshtein distance in UTF-16 units; stops once it is sure to exceed `limit` (returns limit + 1). */
export function editDistance(a: string, b: string, limit = Infinity): number {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  let previous = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i += 1) {
    const row = [i];
    let best = i;
    for (let j = 1; j <= b.length; j += 1) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      row[j] = Math.min(previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost);
      best = Math.min(best, row[j]);
    }
    if (best > limit) return limit + 1;
    previous = row;
  }
  return previous[b.length];
}

interface Word {
  text: string;
  start: number;
  end: number;
}

function wordsOf(text: string): Word[] {
  const words: Word[] = [];
  let start = 0;
  for (let i = 0; i <= text.length; i += 1) {
    if (i === text.length || text[i] === ' ') {
      words.push({ text: text.slice(start, i), start, end: i });
      start = i + 1;
    }
  }
  return words;
}

export function anchorQuote(scope: Normalized, quote: string, taken: ReadonlyArray<readonly [number, number]>): Anchor | null {
  const q = normalizeForAnchoring(quote).text.trim();
  if (q === '') return null;
  const source = (start: number, end: number): [number, number] => [scope.map[start], scope.map[end]];

  for (let at = scope.text.indexOf(q); at >= 0; at = scope.text.indexOf(q, at + 1)) {
    const [from, to] = source(at, at + q.length);
    if (!overlaps(from, to, taken)) return { from, to, confidence: 'exact' };
  }

  const limit = Math.max(2, Math.floor(q.length * 0.15));
  const textWords = wordsOf(scope.text);
  const quoteWords = q.split(' ');
  let best: { sum: number; first: Word; last: Word } | null = null;
  for (let i = 0; i + quoteWords.length <= textWords.length; i += 1) {
    let sum = 0;
    for (let k = 0; k < quoteWords.length && sum <= limit; k += 1) {
      const a = textWords[i + k].text;
      const b = quoteWords[k];
      if (a !== b) sum += editDistance(a, b, limit - sum);
    }
    if (sum <= limit && (best === null || sum < best.sum)) {
      best = { sum, first: textWords[i], last: textWords[i + quoteWords.length - 1] };
    }
  }
  if (best) {
    const [from, to] = source(best.first.start, best.last.end);
    if (from < to && !overlaps(from, to, taken)) return { from, to, confidence: 'approximate' };
  }
  return null;
}
