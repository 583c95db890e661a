/*
 * One part of the spelling checker: an nspell instance over one part of the
 * Hunspell word list (spelling-shards.ts), and the messages it answers. The
 * spelling worker runs it off the page's main thread; the page runs the same
 * code in place where it has no workers.
 *
 * Exported API
 *   SpellingRequest, SpellingReply   the messages between page and part
 *   SpellingPart                     the state of one part
 *   answerSpellingRequest(part, request)
 */
import nspell from 'nspell';
import { planShards, shardOf } from './spelling-shards';

export type SpellingRequest =
  | { type: 'build'; aff: string; dic: string; index: number; count: number }
  /** Words are already normalised (’ read as '). */
  | { type: 'check'; id: number; words: string[] };

export type SpellingReply =
  | { type: 'built' }
  | { type: 'failed' }
  /** accepted[i]: this part knows words[i]. */
  | { type: 'checked'; id: number; accepted: boolean[] };

export interface SpellingPart {
  checker: { correct(word: string): boolean } | null;
}

// A part left empty because the list cannot be split.
const KNOWS_NOTHING = { correct: () => false };

export function answerSpellingRequest(part: SpellingPart, request: SpellingRequest): SpellingReply {
  if (request.type === 'build') {
    try {
      const dic = shardOf(request.dic, planShards(request.aff), request.index, request.count);
      part.checker = dic === null ? KNOWS_NOTHING : nspell(request.aff, dic);
      return { type: 'built' };
    } catch {
      part.checker = null;
      return { type: 'failed' };
    }
  }
  const checker = part.checker;
  // A part that is not built knows no word; the page only asks built parts.
  const accepted = request.words.map((word) => !!checker && checker.correct(word));
  return { type: 'checked', id: request.id, accepted };
}
