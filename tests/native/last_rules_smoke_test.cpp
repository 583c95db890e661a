// The rules of the last group through `grammar_check` with the real
// dictionary and models, and the check's promise that no finding of kind
// Spelling reaches the page.
#include <gtest/gtest.h>

#include "grammar/grammar_check.h"
#include "native/support/grammar_smoke.h"

namespace {

TEST(LastRulesSmoke, AcceptanceSentences) {
  const GrammarSmokeCase cases[] = {
      {"We bought apples, pears and plums.", "pears", {"pears,"}},
      {"Hello  world.", "  ", {" "}},
      {"I ate a apple.", "a", {"an"}},
      {"A apple fell.", "A", {"An"}},
      {"The ATM machines were empty.",
       "ATM machines",
       {"ATMs", "automated teller machines", "automatic teller machines"}},
      {"I have went home.", "went", {"gone"}},
      {"I need to backup my files.", "backup", {"back up"}},
      {"I think its a good idea.", "its", {"it's", "it has"}},
      {"He are happy today.", "are", {"is"}},
      {"There is dogs.", "is dogs", {"are dogs", "is a dog"}},
      {"We want a 4 day work week.", " ", {"-"}},
      {"I will do like wise.", "like wise", {"likewise"}},
      {"I know they goes there.", "goes", {"go"}},
      {"They will making it.", "will making", {"will make", "making", "will be making"}},
  };
  expect_grammar_findings(cases, "American");
}

TEST(LastRulesSmoke, HelloWorldCountsTwoSpaces) {
  const mq::GrammarCheckOutcome out = mq::check_grammar("Hello  world.", "American");
  ASSERT_FALSE(out.error);
  bool found = false;
  for (const mq::GrammarIssue& issue : out.issues)
    found = found || issue.message == "There are 2 spaces where there should be only one.";
  EXPECT_TRUE(found);
}

// A prefix apart from its word is found by a rule of kind Spelling; the
// check drops it, and misspellings are the page's to report.
TEST(LastRulesSmoke, NoIssueOfKindSpelling) {
  for (const char* text : {"We will re elect him and co-operate with the non profit.",
                           "Thsi sentense has mispelled wrods.", "I need to backup my files. There is dogs."}) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(text, "American");
    ASSERT_FALSE(out.error) << text;
    for (const mq::GrammarIssue& issue : out.issues) EXPECT_NE(issue.kind, "Spelling") << text << ": " << issue.message;
  }
}

}  // namespace
