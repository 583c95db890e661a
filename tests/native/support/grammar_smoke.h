// Rules through `grammar_check` with the real dictionary and models: each
// case names a text, the words a finding must cover and that finding's
// suggestions. A rule family's smoke test is one table of these.
#pragma once

#include <span>
#include <string>
#include <vector>

struct GrammarSmokeCase {
  const char* text;
  const char* flagged;
  std::vector<std::string> suggestions;
};

void expect_grammar_findings(std::span<const GrammarSmokeCase> cases, const char* dialect = "American");
