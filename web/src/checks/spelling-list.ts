/*
 * The page's spelling checker over the spelling list the build writes
 * (web/tools/spelling-list.ts): the accepted forms kept as the one string
 * they arrive in, found by binary search over that string, with nspell's
 * rules for case, compounds and flags applied as nspell applies them. The
 * list costs its own size; nspell's table of the same words took tens of megabytes in
 * the page's workers.
 *
 * Exported API
 *   readSpellingList(text)   { correct(word) }; throws on a list it cannot read
 */

interface Header {
  version: number;
  special: Record<string, [boolean, boolean, boolean]>;
  compoundMin: number | null;
  compoundRules: [string, string][];
  conversion: [string, string, string][];
}

const NONE: [boolean, boolean, boolean] = [false, false, false];

export function readSpellingList(text: string): { correct(word: string): boolean } {
  const headerEnd = text.indexOf('\n');
  if (headerEnd < 0) throw new Error('The spelling list has no header.');
  const header = JSON.parse(text.slice(0, headerEnd)) as Header;
  if (header.version !== 1) throw new Error('The spelling list has an unknown version.');
  const special = new Map(Object.entries(header.special));
  const rules = header.compoundRules.map(([source, flags]) => new RegExp(source, flags));
  const conversion = header.conversion.map(([source, flags, replacement]) => [new RegExp(source, flags), replacement] as const);
  // A missing minimum is never reached by a length (as in nspell).
  const compoundMin = header.compoundMin ?? Number.NaN;

  // The sign of (the form starting at `start`) − word, by UTF-16 code units,
  // as the list is sorted; a form ends at the next newline.
  const compare = (start: number, word: string): number => {
    for (let k = 0; ; k += 1) {
      const a = start + k;
      const endOfForm = a >= text.length || text.charCodeAt(a) === 10;
      if (k === word.length) return endOfForm ? 0 : 1;
      if (endOfForm) return -1;
      const d = text.charCodeAt(a) - word.charCodeAt(k);
      if (d !== 0) return d;
    }
  };
  // A binary search over the text itself, between two line starts: no table
  // of where the forms start, which would cost a third of the list again.
  const firstForm = headerEnd + 1;
  const listed = (word: string): boolean => {
    let low = firstForm;
    let high = text.length;
    while (low < high) {
      const start = text.lastIndexOf('\n', ((low + high) >>> 1) - 1) + 1;
      const c = compare(start, word);
      if (c === 0) return true;
      if (c < 0) low = text.indexOf('\n', start) + 1 || text.length;
      else high = start;
    }
    return false;
  };
  // [only in compounds, forbidden, keep case], or null for a word not listed.
  const marks = (word: string) => special.get(word) ?? (listed(word) ? NONE : null);

  const exact = (word: string): boolean => {
    const found = marks(word);
    if (found) return !found[0];
    if (word.length >= compoundMin) return rules.some((rule) => rule.test(word));
    return false;
  };
  const ignored = (word: string): boolean => {
    const found = marks(word);
    return !!found && (found[2] || found[1]);
  };

  return {
    correct(value: string): boolean {
      let normal = value.trim();
      if (!normal) return false;
      for (const [pattern, replacement] of conversion) normal = normal.replace(pattern, replacement);
      if (exact(normal)) return !marks(normal)?.[1];
      // An all-capitals word may be a capitalised one; then any word in lower case.
      if (normal.toUpperCase() === normal) {
        const capitalised = normal.charAt(0) + normal.slice(1).toLowerCase();
        if (ignored(capitalised)) return false;
        if (exact(capitalised)) return true;
      }
      const lower = normal.toLowerCase();
      if (lower !== normal) {
        if (ignored(lower)) return false;
        if (exact(lower)) return true;
      }
      return false;
    },
  };
}
