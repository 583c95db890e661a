// The second group of grammar rules through `grammar_check` with the real
// dictionary and models.
#include <gtest/gtest.h>

#include "native/support/grammar_smoke.h"

namespace {

TEST(GrammarRulesPart2Smoke, RulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"despite he was tired", "he was", {"him being", "his being"}},
      {"They where late.", "where", {"were"}},
      {"the late 90's", "90's", {"'90s"}},
      {"Apart form the cost, it works.", "form", {"from"}},
      {"I did it by my own.", "by my own", {"on my own", "by myself"}},
      {"We paid for the price.", "for ", {""}},
  };
  expect_grammar_findings(cases);
}

}  // namespace
