// The initialism rules: a chat-style initialism ("imo") with the phrases it
// stands for. Each row becomes one `InitialismLinter`, an expression rule
// matching the initialism as one whole word in any ASCII letter case.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/expr/word_matchers.h"
#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/suggestion_builders.h"

namespace parsel {

struct InitialismRow {
  std::string_view name;
  std::string_view initialism;
  std::string_view expansions[2];  // the second may be empty
  std::string_view label = {};     // the settings label; empty: the name split into words
};

std::span<const InitialismRow> initialism_rows();

// Expansions keep the letter case they are stored with ("as far as I can
// tell"); only their first letter follows the writer's initialism.
class InitialismLinter final : public ExprLinter {
 public:
  InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions);
  const Expr& expr() const override { return pattern_; }
  std::optional<Lint> match_to_lint(Tokens matched, Chars source) const override;
  std::string_view description() const override { return "Expands an initialism."; }

 private:
  std::vector<std::vector<CharVec>> expansions_;
  WordExpr pattern_;
};

std::shared_ptr<const InitialismLinter> initialism_rule_new(std::string_view initialism,
                                                            std::span<const std::string_view> expansions);
// Every row as a chunk rule, all switched on.
LintGroup initialism_rules_new();

}  // namespace parsel
