/*
 * Writes the page's spelling list at build time: every form nspell accepts
 * from the Hunspell affix and word files, expanded once here instead of in
 * the page, in the form web/src/checks/spelling-list.ts reads.
 *
 * The list is: one JSON line (the version, the few words whose flags change
 * their answer, the compound rules, the minimum compound length and the
 * input conversions), then every other form, sorted by UTF-16 code units,
 * one a line. nspell's answer for a word depends only on these.
 *
 * Exported API
 *   writeSpellingList(aff, dic)   the list's text
 */
import nspell from 'nspell';

interface NSpellInside {
  data: Record<string, unknown[]>;
  flags: Record<string, unknown>;
  compoundRules: RegExp[];
  conversion: { in: [RegExp, string][] };
}

// nspell's own test of a flag on a word's rules.
function flagged(flags: Record<string, unknown>, name: string, rules: unknown[] | undefined): boolean {
  return !!rules && name in flags && rules.indexOf(flags[name]) > -1;
}

export function writeSpellingList(aff: string, dic: string): string {
  const inside = nspell(aff, dic) as unknown as NSpellInside;
  const special: Record<string, [boolean, boolean, boolean]> = {};
  const plain: string[] = [];
  for (const word of Object.keys(inside.data)) {
    const rules = inside.data[word];
    const marks: [boolean, boolean, boolean] = [
      flagged(inside.flags, 'ONLYINCOMPOUND', rules),
      flagged(inside.flags, 'FORBIDDENWORD', rules),
      flagged(inside.flags, 'KEEPCASE', rules),
    ];
    if (marks.some(Boolean) || /[\n\r]/.test(word)) special[word] = marks;
    else plain.push(word);
  }
  plain.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  const header = {
    version: 1,
    special,
    compoundMin: inside.flags.COMPOUNDMIN ?? null,
    compoundRules: inside.compoundRules.map((rule) => [rule.source, rule.flags]),
    conversion: inside.conversion.in.map(([pattern, replacement]) => [pattern.source, pattern.flags, replacement]),
  };
  // The header in ASCII: one character past Latin-1 (the conversion's ’)
  // would make the page hold the whole list in two bytes a character.
  const ascii = JSON.stringify(header).replace(/[^\x00-\x7f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
  return `${ascii}\n${plain.join('\n')}\n`;
}
