// engine/expr_linter: the findings (`Lint`), the two rule interfaces and
// the runner of expression rules.
//
// How expression rules find and report their matches.
//
//   ExprMatches it = expr_matches(rule.expr(), unit, source);
//   while (auto m = it.next()) ...          // accepted matches, in order
//
// Every token index of the slice is tried once, in order; a match is accepted
// unless it starts before the end of the match accepted last. The index just
// past the last token is never tried.
//
// `expr_rule_lint` lets an expression rule stand among the plain rules of a
// group: it walks the document's chunks or sentences and hands every accepted
// match, with the tokens around it in its unit as context, to the rule.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/expr_linter/lint.h"

namespace parsel {

struct Document;
class SequenceExpr;

struct MatchIterState {
  const Expr* expr = nullptr;
  Tokens tokens;
  Chars source;
  uint64_t accepted_end = 0;
  uint64_t cursor = 0;
  uint64_t end = 0;
};

class ExprMatches {
 public:
  ExprMatches(const Expr& expr, Tokens tokens, Chars source);

  std::optional<TokenSpan> next();
  // (lower, upper): 0 and the positions not yet tried.
  std::pair<uint64_t, uint64_t> size_hint() const;
  // Consumes up to n accepted matches; answers how many were missing.
  uint64_t skip(uint64_t n);
  std::optional<TokenSpan> nth(uint64_t n);

  const MatchIterState& state() const { return state_; }

 private:
  MatchIterState state_;
};

ExprMatches expr_matches(const Expr& expr, Tokens tokens, Chars source);

// The matches of a sequence over all tokens of the document, not bounded by
// chunks or sentences. Borrows both for as long as it lives.
std::unique_ptr<ExprMatches> matches_iter_boxed(const SequenceExpr& sequence, const Document& document);

enum class RuleUnit : uint8_t { Chunk, Sentence };

// Appends the rule's lint for each accepted match of one unit. A match outside
// the unit is a fault of the expression (FatalError).
void expr_rule_collect_lints(std::vector<Lint>& lints, ExprMatches& matches, const ExprLinter& rule, Tokens unit,
                             Chars source);
// The same lints as a walk over every index of the unit, for a rule whose
// pattern can succeed at no index but these (ascending): only they are tried.
void expr_rule_collect_lints_at(std::vector<Lint>& lints, const ExprLinter& rule, Tokens unit, Chars source,
                                std::span<const uint32_t> cursors);

// Unit by unit in document order, match by match within a unit.
std::vector<Lint> expr_rule_lint(const ExprLinter& rule, RuleUnit unit, const Document& document);

// The same rule, marked as one whose findings can depend on the characters
// outside its unit (ExprLinter::sees_beyond_unit).
std::shared_ptr<const ExprLinter> reading_beyond_unit(std::shared_ptr<const ExprLinter> rule);

// An expression rule registered as a plain rule.
class ExprRuleLinter final : public Linter {
 public:
  ExprRuleLinter(std::shared_ptr<const ExprLinter> rule, RuleUnit unit) : rule_(std::move(rule)), unit_(unit) {}
  std::vector<Lint> lint(const Document& document) override { return expr_rule_lint(*rule_, unit_, document); }
  std::string_view description() const override { return rule_->description(); }
  const ExprLinter& rule() const { return *rule_; }
  RuleUnit unit() const { return unit_; }

 private:
  std::shared_ptr<const ExprLinter> rule_;
  RuleUnit unit_;
};

}  // namespace parsel
