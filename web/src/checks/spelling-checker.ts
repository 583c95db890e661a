/*
 * The page's spelling checker, as the spelling marks use it.
 *
 * Exported API
 *   SpellingChecker                 known(word), lookUp(words)
 *   inPageChecker(correct)          a checker over a synchronous nspell-like object
 */

export interface SpellingChecker {
  /** True when the checker accepts the (normalised) word, undefined when the page does not know yet. */
  known(word: string): boolean | undefined;
  /** Learns the verdicts of words not known yet; rejects when the checker stopped working. */
  lookUp(words: string[]): Promise<void>;
}

export function inPageChecker(checker: { correct(word: string): boolean }): SpellingChecker {
  return { known: (word) => checker.correct(word), lookUp: () => Promise.resolve() };
}
