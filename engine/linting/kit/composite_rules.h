// Rules made of several sub-rules under one name: each sub-rule is a pattern
// with its own body, run over the chunks (or sentences) of the document; the
// lints are joined in sub-rule order and cleared of overlaps.
//
//   CompositeLinter rule(kDescription);
//   rule.add(body_rule(box(pattern_a), &body_a, kDescription));
//   rule.add(body_rule(box(pattern_b), &body_b, kDescription), RuleUnit::Sentence);
//
// A sub-rule whose pattern can start only at certain words is tried only
// where those words stand (found once per document for every composite).
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/expr/alternatives.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/lint_group/start_word_index.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

// One sub-rule's lints over every unit of the document, in document order:
// the same lints as `expr_rule_lint`, trying the pattern only at the words
// it can start with when `starts` names them.
std::vector<Lint> unit_lints_at_start_words(const ExprLinter& rule, const RuleStarts& starts, RuleUnit unit,
                                            const Document& document);

// A rule whose pattern starts before the word it is about ("bough" in "I
// really bough"), tried only where that word stands: `anchor` matches the
// word, and the full pattern is run from up to `max_back` tokens before it,
// earliest first. The first match that covers the word goes to the body with
// the tokens around it, as if the full pattern had been run at every token.
// Without the tokens around the match the full pattern runs from the word.
std::shared_ptr<const ExprLinter> look_back_rule(ExprBox anchor, ExprBox full, size_t max_back, MatchBody body,
                                                 std::string_view description, BodyRuleState state = {});

// Ascending indices of the document's word tokens reading `word` (A-Z
// folded); may hold a few others whose text hashes alike. Shared with the
// composites' start-word runs: built once per document.
std::span<const uint32_t> document_word_positions(const Document& document, std::string_view word);

class CompositeLinter final : public Linter {
 public:
  explicit CompositeLinter(std::string_view description) : description_(description) {}
  void add(std::shared_ptr<const ExprLinter> rule, RuleUnit unit = RuleUnit::Chunk);
  std::vector<Lint> lint(const Document& document) override;
  // The parts' lints in part order, overlaps kept.
  std::vector<Lint> lint_joined(const Document& document) const;
  std::string_view description() const override { return description_; }
  // Its parts read their units only, unless one says it reads beyond.
  bool paragraph_local() const override;

 private:
  struct Part {
    std::shared_ptr<const ExprLinter> rule;
    RuleUnit unit;
    RuleStarts starts;
  };
  std::string_view description_;
  std::vector<Part> parts_;
};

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
