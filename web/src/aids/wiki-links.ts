// web/src/aids: writing aids in the editor: clean mode, smart punctuation, tables, wiki
// links, front matter.

import { pickedCompletion, type Completion, type CompletionContext, type CompletionResult, type CompletionSource } from '@codemirror/autocomplete';
import type { EditorView } from '@codemirror/view';

export interface WikiLink {
  target: string;
  label: string | null;
  from: number;
  to: number;
}

const FENCE_OPEN = /^\s*(`{3,}|~{3,})/;

export function wikiLinksIn(text: string): WikiLink[] {
  const links: WikiLink[] = [];
  let fence: { char: string; length: number } | null = null;
  let lineStart = 0;
  while (lineStart <= text.length) {
    let lineEnd = text.indexOf('\n', lineStart);
    if (lineEnd < 0) lineEnd = text.length;
    const line = text.slice(lineStart, lineEnd);
    const fenceMatch = FENCE_OPEN.exec(line);
    if (fence) {
      if (fenceMatch && fenceMatch[1][0] === fence.char && fenceMatch[1].length >= fence.length) fence = null;
    } else if (fenceMatch) {
      fence = { char: fenceMatch[1][0], length: fenceMatch[1].length };
    } else {
      scanLine(line, lineStart, links);
    }
    lineStart = lineEnd + 1;
  }
  return links;
}

// A character is escaped when an odd number of backslashes runs up to it.
function isEscaped(line: string, at: number): boolean {
  let count = 0;
  while (at - count > 0 && line[at - count - 1] === '\\') count++;
  return count % 2 === 1;
}

function runLength(line: string, at: number): number {
  let end = at;
  while (end < line.length && line[end] === '`') end++;
  return end - at;
}

// The line with every inline code span overwritten by spaces, offsets kept.
// An unescaped run of backticks opens a span that the next unescaped run of
// the same length closes (runs of other lengths are stepped over whole); a
// run that is never closed stays text, and the scan goes on after it. The
// native backlinks scan reads code the same way, so both find the same links.
function blankInlineCode(line: string): string {
  if (!line.includes('`')) return line;
  let out = line;
  let i = 0;
  while (i < line.length) {
    if (line[i] !== '`' || isEscaped(line, i)) {
      i++;
      continue;
    }
    const k = runLength(line, i);
    let j = i + k;
    let closed = false;
    while (j < line.length) {
      if (line[j] !== '`' || isEscaped(line, j)) {
        j++;
        continue;
      }
      const r = runLength(line, j);
      if (r === k) {
        out = out.slice(0, i) + ' '.repeat(j + r - i) + out.slice(j + r);
        i = j + r;
        closed = true;
        break;
      }
      j += r;
    }
    if (!closed) i += k;
  }
  return out;
}

function scanLine(line: string, offset: number, out: WikiLink[]): void {
  const blanked = blankInlineCode(line);
  let i = 0;
  for (;;) {
    let open = blanked.indexOf('[[', i);
    while (open >= 0 && isEscaped(blanked, open)) open = blanked.indexOf('[[', open + 1);
    if (open < 0) return;
    const end = blanked.indexOf(']]', open + 2);
    if (end < 0) return;
    const inner = line.slice(open + 2, end);
    const bar = inner.indexOf('|');
    const target = (bar < 0 ? inner : inner.slice(0, bar)).trim();
    const label = bar < 0 ? '' : inner.slice(bar + 1).trim();
    if (target !== '' && !target.includes('[')) {
      out.push({ target, label: label === '' ? null : label, from: offset + open, to: offset + end + 2 });
    }
    i = end + 2;
  }
}

export function wikiLinkAt(text: string, offset: number): WikiLink | null {
  return wikiLinksIn(text).find((l) => l.from <= offset && offset < l.to) ?? null;
}

export function normalizeWikiTarget(text: string): string | null {
  let t = text.trim().replace(/\\/g, '/');
  if (t.startsWith('./')) t = t.slice(2);
  if (t === '' || t.startsWith('/')) return null;
  const segments = t.split('/');
  if (segments.some((s) => s === '.' || s === '..')) return null;
  const joined = segments.filter((s) => s !== '').join('/');
  const result = joined.replace(/\.md$/i, '');
  return result === '' ? null : result;
}

const lowerAscii = (s: string) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());

function baseName(name: string): string {
  const parts = name.replace(/\\/g, '/').split('/');
  return parts[parts.length - 1].replace(/\.md$/i, '');
}

export function resolveWikiTarget(target: string, names: readonly string[]): string | null {
  const normalized = normalizeWikiTarget(target);
  if (normalized === null) return null;
  const exact = names.find((n) => normalizeWikiTarget(n) === normalized);
  if (exact !== undefined) return exact;
  const wanted = lowerAscii(baseName(normalized));
  const matches = names.filter((n) => lowerAscii(baseName(n)) === wanted);
  return matches.length === 1 ? matches[0] : null;
}

// Writes the chosen name and the closing "]]" over what was typed after "[[".
// Typing "[[" has usually closed the link already ("]]" auto-closed after the
// caret): those brackets are taken over, so the link is closed exactly once.
function applyWikiTarget(label: string) {
  return (view: EditorView, completion: Completion, from: number, to: number): void => {
    const closing = view.state.sliceDoc(to, to + 2) === ']]' ? 2 : 0;
    const insert = label + ']]';
    view.dispatch({
      changes: { from, to: to + closing, insert },
      selection: { anchor: from + insert.length },
      scrollIntoView: true,
      userEvent: 'input.complete',
      annotations: pickedCompletion.of(completion),
    });
  };
}

export function wikiLinkCompletion(names: () => readonly string[]): CompletionSource {
  return (context: CompletionContext): CompletionResult | null => {
    const match = context.matchBefore(/\[\[[^\]\n]*$/);
    if (!match) return null;
    const typed = match.text.slice(2);
    if (typed.includes('|')) return null;
    const distinct = Array.from(new Set(names())).sort();
    return {
      from: match.from + 2,
      options: distinct.map((name) => {
        const label = name.replace(/\\/g, '/').replace(/\.md$/i, '');
        return { label, type: 'text', apply: applyWikiTarget(label) };
      }),
      validFor: /^[^\]\n|]*$/,
    };
  };
}

export function openWikiLinkAt(view: EditorView, offset: number): boolean {
  const line = view.state.doc.lineAt(offset);
  // Links never span lines, but fences do: scan the whole text only when the
  // line itself holds a candidate, so a miss stays cheap.
  if (!line.text.includes('[[')) return false;
  const link = wikiLinkAt(view.state.doc.toString(), offset);
  if (!link) return false;
  window.dispatchEvent(new CustomEvent('mossquill:open-wiki-link', { detail: { target: link.target } }));
  return true;
}
