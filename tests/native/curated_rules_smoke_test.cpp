// Curated rules through `grammar_check` with the real dictionary and models:
// each case's text draws the rule's finding with its suggestions.
#include <gtest/gtest.h>

#include <string>

#include "grammar/grammar_check.h"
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

// Each rule's own examples run in tests/engine/rule_examples_test.cpp; these
// show the check reaching rules of each kind, in both dialects.
TEST(CuratedRulesSmoke, CodedRulesReachTheGrammarCheck) {
  const GrammarSmokeCase cases[] = {
      {"However it rained.", "However", {"However,"}},    {"It is in the last days.", "last", {"last few"}},
      {"I don't know how install it", "how", {"how to"}}, {"let him to go", " to", {""}},
      {"We paid for the price.", "for ", {""}},
  };
  expect_grammar_findings(cases);
  const GrammarSmokeCase british[] = {
      {"We ate an eggplant.", "eggplant", {"aubergine"}},
      {"We filled the car with gasoline.", "gasoline", {"petrol"}},
      {"my fav song", "fav", {"favourite"}},
  };
  expect_grammar_findings(british, "British");
}

// Texts where another rule also covers the same words: one of the findings
// must be the rule's own.
TEST(CuratedRulesSmoke, SharedSpansHoldTheRulesOwnFinding) {
  const GrammarSmokeCase cases[] = {
      {"I think the the answer is yes.", "the the", {"that the", "the"}},
      {"She got the most number of votes.", "most number", {"highest number", "largest number", "maximum number"}},
      {"from two point of views", "point of views", {"points of view"}},
      {"Yes, i'm late.", "i'm", {"I'm"}},
  };
  for (const GrammarSmokeCase& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, "American");
    ASSERT_FALSE(out.error) << c.text;
    const std::string text = c.text;
    bool found = false;
    for (const mq::GrammarIssue& issue : out.issues)
      found =
          found || (text.substr(issue.from, issue.to - issue.from) == c.flagged && issue.suggestions == c.suggestions);
    EXPECT_TRUE(found) << c.text;
  }
}

std::string forty_one_words() {
  std::string text = "This";
  for (int i = 1; i < 41; ++i) text += i % 2 ? " long" : " sentence";
  return text + ".";
}

TEST(CuratedRulesSmoke, MessagesOfWholeSentenceRules) {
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
    ASSERT_FALSE(out.error) << c.text;
    bool found = false;
    for (const mq::GrammarIssue& issue : out.issues) found = found || issue.message == c.message;
    EXPECT_EQ(found, c.expected) << c.text;
  }
}

}  // namespace
