// The idiom, word-form and pronoun rules through `grammar_check` with the
// real dictionary and models.
#include <gtest/gtest.h>

#include "native/support/grammar_smoke.h"

namespace {

// Many of the flagged words are correctly spelled, such as "every", "safe" and "viscous", so only
// the words around them show the mistake.
TEST(GrammarRulesPart4Smoke, RulesReachTheGrammarCheck) {
  // "would have" occurs twice in its sentence, and "had" fits only the first, in the if-clause.
  // "since three years" has two repairs because either the preposition or the end of the phrase
  // can change.
  const GrammarSmokeCase cases[] = {
      {"The jar was chalk full of sweets.", "chalk full", {"chock-full"}},
      {"She left the door slightly a jar.", "a jar", {"ajar"}},
      {"Long time ago, we met.", "Long time ago", {"A long time ago"}},
      {"Yes, i'm late.", "i'm", {"I'm"}},
      {"Have you every been there?", "every", {"ever"}},
      {"He accused him for lying.", "for", {"of"}},
      {"If I would have known, I would have come.", "would have", {"had"}},
      {"The dog wagged it's tail.", "it's", {"its"}},
      {"She is a friend of me.", "me", {"mine"}},
      {"We did a mistake.", "did", {"made"}},
      {"I have lived here since three years.", "since three years", {"for three years", "since three years ago"}},
      {"You could safe money.", "safe", {"save"}},
      {"They were caught in viscous cycles.", "viscous cycles", {"vicious circles"}},
      {"We moved to Bombay.", "Bombay", {"Mumbai"}},
  };
  expect_grammar_findings(cases);
}

}  // namespace
