#include "native/support/grammar_smoke.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar/grammar_check.h"

void expect_grammar_findings(std::span<const GrammarSmokeCase> cases, const char* dialect) {
  for (const GrammarSmokeCase& c : cases) {
    const mq::GrammarCheckOutcome out = mq::check_grammar(c.text, dialect);
    ASSERT_FALSE(out.error) << c.text;
    const std::string text = c.text;
    // Several rules may cover the same words ("imo" is also a word the
    // dictionary spells in capitals); one of them must bring the expected
    // suggestions.
    bool found = false;
    std::vector<std::vector<std::string>> seen;
    for (const mq::GrammarIssue& issue : out.issues) {
      if (text.substr(issue.from, issue.to - issue.from) != c.flagged) continue;
      found = found || issue.suggestions == c.suggestions;
      seen.push_back(issue.suggestions);
    }
    EXPECT_TRUE(found) << c.text << ": no finding over \"" << c.flagged << "\" with the expected suggestions ("
                       << seen.size() << " over it)";
  }
}
