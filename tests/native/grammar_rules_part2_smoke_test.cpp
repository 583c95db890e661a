// The second group of grammar rules through `grammar_check` with the real
// dictionary and models.
#include <gtest/gtest.h>

#include "native/support/grammar_smoke.h"

namespace {

// Each row gives a sentence, the exact text to be flagged in it and the replacements expected for
// that text. Replacements are compared by content, so a row such as "most prettier" lists both
// "prettier" and "prettiest".
TEST(GrammarRulesPart2Smoke, RulesReachTheGrammarCheck) {
  // Spaces inside the flagged text count. "for " carries its trailing space and is replaced by
  // nothing, so "We paid for the price." becomes "We paid the price." with one space left between
  // the words. In the page range only the hyphen is flagged, and U+2013 takes its place.
  const GrammarSmokeCase cases[] = {
      {"He did went home.", "went", {"go"}},
      {"The childs played.", "childs", {"children"}},
      {"It was barely unusable.", "unusable", {"usable"}},
      {"I use nasa data.", "nasa", {"NASA"}},
      {"despite he was tired", "he was", {"him being", "his being"}},
      {"They where late.", "where", {"were"}},
      {"the late 90's", "90's", {"'90s"}},
      {"Apart form the cost, it works.", "form", {"from"}},
      {"I did it by my own.", "by my own", {"on my own", "by myself"}},
      {"We paid for the price.", "for ", {""}},
      {"The door was off limit.", "limit", {"limits"}},
      {"Vice-versa, it works.", "Vice-versa", {"Vice versa"}},
      {"It is most prettier.", "most prettier", {"prettier", "prettiest"}},
      {"Read pages 12-14 now.", "-", {"\u2013"}},
      {"We left in march.", "march", {"March"}},
      {"I could of gone.", "could of", {"could have"}},
      {"She is good in math.", "in", {"at"}},
      {"It was at this day and age.", "at", {"in"}},
      {"I like these kind of things.", "kind", {"kinds"}},
      {"He pled guilty.", "pled", {"pleaded"}},
      {"It took many hrs.", "hrs", {"hours"}},
      {"It is bigger then me.", "then", {"than"}},
      {"I we went home.", "I we", {"I", "we"}},
      {"He shot himself on the foot.", "on the foot", {"in the foot"}},
  };
  expect_grammar_findings(cases);
}

}  // namespace
