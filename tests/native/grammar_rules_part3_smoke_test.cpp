// The third group of grammar rules through `grammar_check` with the real
// dictionary and models.
#include <gtest/gtest.h>

#include <string>

#include "grammar/grammar_check.h"
#include "native/support/grammar_smoke.h"

namespace {

// Builds one sentence of exactly 41 words. "This" is the first, and the loop adds 40 more, " long"
// for odd i and " sentence" for even i, so the text ends in " sentence." at i = 40. The message
// expected below names this count, so a change to the loop bound must be made there too.
std::string forty_one_words() {
  std::string text = "This";
  for (int i = 1; i < 41; ++i) text += i % 2 ? " long" : " sentence";
  return text + ".";
}

TEST(GrammarRulesPart3Smoke, FindingsReachTheGrammarCheck) {
  const std::string long_sentence = forty_one_words();
  const GrammarSmokeCase cases[] = {
      {"Wait..", "..", {"..."}},
      {"It costs 5$.", "5$", {"$5"}},
      {"However it rained.", "However", {"However,"}},
      {"my fav song", "fav", {"favorite"}},
      {"I am fed up of it.", "of", {"with"}},
      {"It is in the last days.", "last", {"last few"}},
      {"I don`t know.", "don`t", {"don't"}},
      {"I don't know how install it", "how", {"how to"}},
      {"from two point of views", "point of views", {"points of view"}},
      {"I see him everyday.", "everyday", {"every day"}},
      {"someone elses book", "elses", {"else's"}},
      {"let him to go", " to", {""}},
      {"They will arrive to Paris tomorrow.", "to", {"at", "in"}},
      {"We have a cure against the fever.", "against", {"for"}},
      {"I bough a new car.", "bough", {"bought"}},
      {"After two weeks later we met.", "After two weeks later", {"Two weeks later", "After two weeks"}},
      {"He is not longer here.", "not", {"no"}},
      {"This criteria is wrong.", "criteria", {"criterion"}},
  };
  expect_grammar_findings(cases);
  // The same sentence is expected to give "favorite" in the table above, so this pair shows that
  // the dialect argument changes the replacement.
  const GrammarSmokeCase british[] = {{"my fav song", "fav", {"favourite"}}};
  expect_grammar_findings(british, "British");
}

// These rules are recognised by their message, not by a flagged piece of text and its
// replacements, so the test calls the check directly instead of using the shared helper.
TEST(GrammarRulesPart3Smoke, MessagesOfWholeSentenceRules) {
  struct Case {
    std::string text;
    std::string message;
    bool expected;
  };
  const Case cases[] = {
      {forty_one_words(), "This sentence is 41 words long.", true},
      // Off by default: the contraction is left alone.
      {"Don't go.", "Consider expanding this contraction.", false},
  };
  for (const Case& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, "American");
    // Without this stop, a failed check that returned no issues would satisfy the row that expects
    // its message to be absent.
    ASSERT_FALSE(out.error) << c.text;
    bool found = false;
    // One issue with exactly this message is enough. Other findings in the same text are ignored,
    // so they cannot fail a row.
    for (const mq::GrammarIssue& issue : out.issues) found = found || issue.message == c.message;
    EXPECT_EQ(found, c.expected) << c.text;
  }
}

}  // namespace
