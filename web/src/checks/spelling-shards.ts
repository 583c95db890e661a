/*
 * Splitting the Hunspell word list so that several checkers can be built at
 * once, each from a part of it, and a word is accepted when any part accepts
 * it.
 *
 * nspell expands every entry with its affixes when it builds, so one checker
 * over the whole en_US list takes about half a second; parts build in
 * parallel. The union of the parts answers exactly as one whole checker only
 * when no flag makes an entry's answer depend on another entry: entries that
 * feed the compound rules (and the only-in-compound flag, which nspell keeps
 * with them) go into every part, because each part builds its compound
 * expressions from its own entries, and affix files that use flags which
 * cross entries (forbidden words, keep-case, need-affix) or multi-character
 * flags are never split.
 *
 * Exported API
 *   ShardPlan                 how a dictionary may be split
 *   planShards(aff)           the plan for an affix file (through nspell's own parser)
 *   shardOf(dic, plan, index, count)   the word-list text of one part, or null for none
 */
import nspell from 'nspell';

export interface ShardPlan {
  /** False when the affix file uses a flag whose answer crosses entries. */
  splittable: boolean;
  /** Flag characters whose entries go into every part. */
  sharedFlags: Set<string>;
}

// Flags under which one entry's presence changes another's answer.
const CROSSING_FLAGS = ['FORBIDDENWORD', 'KEEPCASE', 'NEEDAFFIX'];

interface AffixView {
  flags: Record<string, unknown>;
  compoundRuleCodes: Record<string, unknown>;
}

export function planShards(aff: string): ShardPlan {
  const parsed = nspell(aff) as unknown as AffixView;
  const flags = parsed.flags ?? {};
  const sharedFlags = new Set(Object.keys(parsed.compoundRuleCodes ?? {}));
  const multiCharacterFlags = /^FLAG\s/m.test(aff);
  // nspell fills absent flags with false; only a flag character counts.
  const crossing = CROSSING_FLAGS.some((name) => typeof flags[name] === 'string' && flags[name] !== '');
  const singleCharacters = [...sharedFlags].every((flag) => flag.length === 1);
  return { splittable: !multiCharacterFlags && !crossing && singleCharacters, sharedFlags };
}

// Lines with a slash and, anywhere after it, one of the shared flags: every
// entry whose flags (after its first unescaped slash) hold one, and perhaps a
// few more, which only repeat in other parts what one part has anyway.
function sharedLinePattern(plan: ShardPlan): RegExp | null {
  if (plan.sharedFlags.size === 0) return null;
  const flags = [...plan.sharedFlags].map((flag) => flag.replace(/[\\\]\[^-]/g, '\\$&')).join('');
  return new RegExp(`^[^\\n]*/[^\\n]*[${flags}][^\\n]*$`, 'gm');
}

/**
 * The word list of part `index` of `count`, or null when this part must know
 * no word (a list that is not split is all in part 0). A part is a count line
 * (which nspell skips), the shared entries that lie outside it, and its own
 * stretch of the list, cut at line ends into parts of about equal size; so
 * every part's compound expressions are the whole list's.
 */
export function shardOf(dic: string, plan: ShardPlan, index: number, count: number): string | null {
  if (count <= 1) return index === 0 ? dic : null;
  if (!plan.splittable) return index === 0 ? dic : null;
  const body = dic.indexOf('\n') + 1;
  if (body === 0) return index === 0 ? dic : null;
  const cut = (k: number): number => {
    if (k <= 0) return body;
    if (k >= count) return dic.length;
    const end = dic.indexOf('\n', body + Math.floor(((dic.length - body) * k) / count));
    return end < 0 ? dic.length : end + 1;
  };
  const from = cut(index);
  const to = cut(index + 1);
  const parts = ['0'];
  const shared = sharedLinePattern(plan);
  if (shared) {
    shared.lastIndex = body;
    for (let match = shared.exec(dic); match; match = shared.exec(dic)) {
      if (match.index < from || match.index >= to) parts.push(match[0]);
      if (match[0].length === 0) shared.lastIndex += 1;
    }
  }
  parts.push(dic.slice(from, to));
  return parts.join('\n');
}
