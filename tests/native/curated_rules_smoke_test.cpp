// The curated table rules through `grammar_check` with the real dictionary
// and models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar/grammar_check.h"

namespace {

TEST(CuratedRulesSmoke, TableRulesReachTheGrammarCheck) {
  const struct {
    const char* text;
    const char* flagged;
    std::vector<std::string> suggestions;
  } cases[] = {
      {"We left without further adieu.", "further adieu", {"further ado"}},
      {"imo it works", "imo", {"in my opinion"}},
      {"IMHO it works", "IMHO", {"In my humble opinion", "In my honest opinion"}},
      {"any body can come", "any body", {"anybody"}},
      {"We flew to cape town.", "cape town", {"Cape Town"}},
      {"I am bias.", "bias", {"biased"}},
      {"I write on wordpress.", "wordpress", {"WordPress"}},
  };
  for (const auto& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, "British");
    ASSERT_FALSE(out.error) << c.text;
    const std::string text = c.text;
    bool found = false;
    for (const mq::GrammarIssue& issue : out.issues) {
      if (text.substr(issue.from, issue.to - issue.from) != c.flagged) continue;
      found = true;
      EXPECT_EQ(issue.suggestions, c.suggestions) << c.text;
    }
    EXPECT_TRUE(found) << c.text;
  }
}

}  // namespace
