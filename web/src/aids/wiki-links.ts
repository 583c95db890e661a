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

function scanLine(line: string, offset: number, out: WikiLink[]): void {
  let i = 0;
  while (i < line.length) {
    const ch = line[i];
    if (ch === '`') {
      let j = i;
      while (j < line.length && line[j] === '`') j++;
      const run = line.slice(i, j);
      const close = line.indexOf(run, j);
      if (close < 0) return;
      i = close + run.length;
      continue;
    }
    if (ch === '[' && line[i + 1] === '[' && (i === 0 || line[i - 1] !== '\\')) {
      const end = line.indexOf(']]', i + 2);
      if (end < 0) return;
      const inner = line.slice(i + 2, end);
      const bar = inner.indexOf('|');
      const target = (bar < 0 ? inner : inner.slice(0, bar)).trim();
      const label = bar < 0 ? '' : inner.slice(bar + 1).trim();
      if (target !== '' && !target.includes('[')) {
        out.push({ target, label: label === '' ? null : label, from: offset + i, to: offset + end + 2 });
      }
      i = end + 2;
      continue;
    }
    i++;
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
