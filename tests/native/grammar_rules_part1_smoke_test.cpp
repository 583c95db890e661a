// The first group of grammar rules through `grammar_check` with the real
// dictionary and models.
#include <gtest/gtest.h>

#include "grammar/grammar_check.h"
#include "native/support/grammar_smoke.h"

namespace {

TEST(GrammarRulesPart1Smoke, RulesReachTheGrammarCheck) {
  // Each case gives a sentence, the exact words the finding must cover and its suggestions. The
  // range can be narrower than the mistake, as with "ND" in "2ND", or take in a leading space, as
  // in " am in the morning"; the suggestions then have to fit that range.
  const GrammarSmokeCase cases[] = {
      {"It was the least worse option.", "least worse", {"least worst", "least bad", "less bad"}},
      {"I washed the my car.", "the my", {"my", "the"}},
      {"It is a highly toted product.", "toted", {"touted"}},
      {"We live on the 2ND floor.", "ND", {"nd"}},
      {"He snuck in.", "snuck", {"sneaked"}},
      {"It was too big of a deal.", "big of a", {"big a"}},
      {"I went into sleep early.", "into", {"to"}},
      {"You peaked my interest.", "peaked", {"piqued"}},
      {"Ofcourse it works.", "Ofcourse", {"Of course"}},
      {"I wish I can go.", "can", {"could"}},
      {"It was the best movie of all times.", "times", {"time"}},
      {"They went at war.", "at", {"to"}},
      {"We met at 5 am in the morning.", " am in the morning", {" am", " in the morning"}},
      {"It all happened behind the scene.", "scene", {"scenes"}},
      {"Pages 4--7 are missing.", "--", {"\u2013"}},
      {"Your the best.", "Your", {"You're", "You are"}},
      {"I hope on a bus every day.", "hope", {"hop"}},
      {"We ate an aubergine.", "aubergine", {"eggplant"}},
      {"she left early. then he came home.", "then", {"Then"}},
  };
  expect_grammar_findings(cases);
  // The aubergine pair runs the opposite way from the list above, so it also shows that the
  // dialect chosen reaches the rules.
  const GrammarSmokeCase british[] = {
      {"We ate an eggplant.", "eggplant", {"aubergine"}},
      {"We filled the car with gasoline.", "gasoline", {"petrol"}},
  };
  expect_grammar_findings(british, "British");
}

// Texts where another rule also covers the same words: one of the findings
// must be this group's.
TEST(GrammarRulesPart1Smoke, SharedSpansHoldThisGroupsFinding) {
  const GrammarSmokeCase cases[] = {
      {"I think the the answer is yes.", "the the", {"that the", "the"}},
      {"She got the most number of votes.", "most number", {"highest number", "largest number", "maximum number"}},
  };
  // The findings are searched by hand because another rule may report the same words with other
  // suggestions, and such a finding must not fail the case.
  for (const GrammarSmokeCase& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, "American");
    ASSERT_FALSE(out.error) << c.text;
    // Offsets are UTF-16 units while substr counts bytes; the two agree only because these
    // sentences are plain ASCII, so a new case must be too. The suggestion list has to match whole
    // and in order.
    const std::string text = c.text;
    bool found = false;
    for (const mq::GrammarIssue& issue : out.issues)
      found =
          found || (text.substr(issue.from, issue.to - issue.from) == c.flagged && issue.suggestions == c.suggestions);
    EXPECT_TRUE(found) << c.text;
  }
}

}  // namespace
