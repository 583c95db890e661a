// The curated table rules through `grammar_check` with the real dictionary
// and models.
#include <gtest/gtest.h>

#include "native/support/grammar_smoke.h"

namespace {

TEST(CuratedRulesSmoke, TableRulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"We left without further adieu.", "further adieu", {"further ado"}},
      {"imo it works", "imo", {"in my opinion"}},
      {"IMHO it works", "IMHO", {"In my humble opinion", "In my honest opinion"}},
      {"any body can come", "any body", {"anybody"}},
      {"We flew to cape town.", "cape town", {"Cape Town"}},
      {"I am bias.", "bias", {"biased"}},
      {"I write on wordpress.", "wordpress", {"WordPress"}},
  };
  expect_grammar_findings(cases, "British");
}

}  // namespace
