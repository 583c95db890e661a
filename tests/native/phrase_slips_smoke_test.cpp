// Phrase slips and word-class slips through `grammar_check` with the real
// dictionary and models.
#include <gtest/gtest.h>

#include "native/support/grammar_smoke.h"

namespace {

TEST(PhraseSlipsSmoke, FindingsReachTheGrammarCheck) {
  // Each row holds a sentence, the exact text to be marked and the replacements expected for it.
  // In "many in depth courses" only the space between "in" and "depth" is marked, and "-" in its
  // place gives "in-depth". Many slips are real words, such as "out" for "ought", which spelling
  // alone cannot catch.
  const GrammarSmokeCase cases[] = {
      {"They lost there own house.", "there", {"their"}},
      {"She held a hand full of coins.", "hand full", {"handful"}},
      {"They will response soon.", "response", {"respond"}},
      {"Somethings happening here.", "Somethings", {"Something's", "Something is"}},
      {"I met my soon to be wife.", "soon to be", {"soon-to-be"}},
      {"We offer many in depth courses.", " ", {"-"}},
      {"Maybe he out to be here.", "out", {"ought"}},
      {"I need to car.", "to", {"the"}},
      {"The ticket is not longer valid.", "not", {"no"}},
      {"I did it fro the people.", "fro", {"for"}},
      {"She lives in the third floor.", "in", {"on"}},
      {"It is visible from the naked eye.", "from", {"to", "with", "by"}},
  };
  expect_grammar_findings(cases);
}

}  // namespace
