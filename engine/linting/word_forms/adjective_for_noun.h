// The be + adjective rules: a noun written where the adjective belongs after
// a subject and a form of "be" ("I am worry", "they're bias"). One plain rule
// per row; the further words after the noun make it part of a compound
// ("worry wart", "shock absorbers") and cancel the finding.
#pragma once

#include <span>
#include <string_view>

#include "engine/expr/combinators.h"
#include "engine/lint_group/lint_group.h"

namespace parsel {

struct AdjectiveForNounRow {
  std::string_view name;
  std::string_view noun;
  std::string_view adjective;
  std::span<const std::string_view> further_words;
  std::string_view message;
};

std::span<const AdjectiveForNounRow> adjective_for_noun_rows();

class BeAdjectiveRule final : public Linter, private ExprLinter {
 public:
  explicit BeAdjectiveRule(const AdjectiveForNounRow& row);
  std::vector<Lint> lint(const Document& document) override;
  std::string_view description() const override {
    return "Detects incorrect use of 'be + verb' instead of `be + adjective`.";
  }
  // Its matches and their context lie in one chunk.
  bool paragraph_local() const override { return true; }
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override;
  // A cheap superset of the contractions a match may start with.
  bool contraction_start(Chars text) const;

 private:
  AllOfExpr expr_;
  AdjectiveForNounRow row_;
};

std::unique_ptr<BeAdjectiveRule> be_adjective_rule_new(const AdjectiveForNounRow& row);
bool lint_group_add_be_adjective_rule(LintGroup& group, std::string_view name, std::unique_ptr<BeAdjectiveRule> rule);
// The five rules as plain rules, all switched on.
LintGroup adjective_for_noun_rules_new();

}  // namespace parsel
