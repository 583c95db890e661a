#include "native/support/grammar_smoke.h"

#include <gtest/gtest.h>

#include "grammar/grammar_check.h"

void expect_grammar_findings(std::span<const GrammarSmokeCase> cases, const char* dialect) {
  for (const GrammarSmokeCase& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, dialect);
    ASSERT_FALSE(out.error) << c.text;
    const std::string text = c.text;
    bool found = false;
    for (const mq::GrammarIssue& issue : out.issues) {
      if (text.substr(issue.from, issue.to - issue.from) != c.flagged) continue;
      found = true;
      EXPECT_EQ(issue.suggestions, c.suggestions) << c.text;
    }
    EXPECT_TRUE(found) << c.text << ": nothing covers \"" << c.flagged << "\"";
  }
}
