// A rule whose pattern is an ordered list of alternatives, each paired with
// the position inside its match of the token the rule is about. The body is
// given the position of the first alternative that matches the matched
// tokens again from their first token.
//
//   PositionAlternatives list;
//   alternatives_push_seq_b(list, seq_of_spaced_words({"won't", "allowed"}), 2);
//   positioned_rule(std::move(list), &be_allowed_body, kDescription);
//
// Also the one-token step for a noun phrase that several patterns share.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/expr/alternatives.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

using PositionedBody = std::optional<Lint> (*)(const Match& match, size_t at);

class PositionedRule final : public ExprLinter {
 public:
  PositionedRule(PositionAlternatives alternatives, PositionedBody body, std::string_view description)
      : alternatives_(std::move(alternatives)), body_(body), description_(description) {}
  const Expr& expr() const override { return alternatives_; }
  // No lint when no entry matches again or its position lies outside the match.
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override;
  std::string_view description() const override { return description_; }

 private:
  PositionAlternatives alternatives_;
  PositionedBody body_;
  std::string_view description_;
  BodyRuleState state_;
};

std::shared_ptr<const ExprLinter> positioned_rule(PositionAlternatives alternatives, PositionedBody body,
                                                  std::string_view description);

// A noun phrase from the cursor: modifiers (words with adjective or
// determiner data, or a progressive verb form), each followed by exactly one
// whitespace token, then a head word with noun or pronoun data. A token that
// is not a dictionary word ends it without a match.
ExprBox noun_phrase_step();

}  // namespace parsel
