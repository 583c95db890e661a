import type { SearchHit } from '../native/commands';

export function orderedDocuments(documents: readonly string[], recent: readonly string[]): string[] {
  const existing = new Set(documents);
  const first = recent.filter((n) => existing.has(n));
  const seen = new Set(first);
  return [...first, ...documents.filter((n) => !seen.has(n))];
}

// The fuzzy ranking can put a longer name above the one typed in full
// ("03 Draft-restored.md" over "03 Draft.md"); a document whose name, or the
// name of its last folder component, is the query itself (ignoring case and
// ".md") comes first, so Enter opens what was typed.
export function exactNamesFirst(files: readonly string[], query: string): string[] {
  const bare = (name: string) => name.replace(/\.md$/i, '').toLowerCase();
  const q = bare(query.trim());
  const exact = (name: string) => bare(name) === q || bare(name.slice(name.lastIndexOf('/') + 1)) === q;
  return [...files.filter(exact), ...files.filter((f) => !exact(f))];
}

export interface SearchHitRange {
  from: number;
  to: number;
}

export type { SearchHit };

// The hit's range in the current text: where the native search saw it when
// the text there still matches, else the nearest occurrence.
export function findSearchMatch(text: string, hit: SearchHit, query: string): SearchHitRange | null {
  const q = query.toLocaleLowerCase();
  if (q === '') return null;
  if (hit.from >= 0 && hit.from <= hit.to && hit.to <= text.length
    && text.slice(hit.from, hit.to).toLocaleLowerCase() === q) {
    return { from: hit.from, to: hit.to };
  }
  const lower = text.toLocaleLowerCase();
  let best = -1;
  for (let i = lower.indexOf(q); i >= 0; i = lower.indexOf(q, i + q.length)) {
    if (best < 0 || Math.abs(i - hit.from) < Math.abs(best - hit.from)) best = i;
  }
  return best < 0 ? null : { from: best, to: best + q.length };
}

export interface Heading {
  level: number;
  text: string;
  line: number;
}

export function outlineOf(text: string): Heading[] {
  const headings: Heading[] = [];
  let fenced = false;
  text.split('\n').forEach((raw, index) => {
    const line = raw.trim();
    if (line.startsWith('```') || line.startsWith('~~~')) {
      fenced = !fenced;
      return;
    }
    if (fenced) return;
    const m = /^(#{1,6})\s+(.+)$/.exec(line);
    if (m) headings.push({ level: m[1].length, text: m[2].trim(), line: index + 1 });
  });
  return headings;
}

// A label without its trailing shortcut part, such as " (Ctrl+N)".
export function withoutShortcut(label: string): string {
  return label.replace(/ \((?:cmd|ctrl)\+[^)]+\)$/i, '');
}
