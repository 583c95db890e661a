// The idiom, word-form and pronoun rules through `grammar_check` with the
// real dictionary and models.
#include <gtest/gtest.h>

#include "native/support/grammar_smoke.h"

namespace {

TEST(GrammarRulesPart4Smoke, RulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"The jar was chalk full of sweets.", "chalk full", {"chock-full"}},
      {"She left the door slightly a jar.", "a jar", {"ajar"}},
      {"Long time ago, we met.", "Long time ago", {"A long time ago"}},
      {"Yes, i'm late.", "i'm", {"I'm"}},
      {"Have you every been there?", "every", {"ever"}},
  };
  expect_grammar_findings(cases);
}

}  // namespace
