/*
 * Tries a rule's expression at the token indices of a unit, keeps each match that does not start
 * inside the one accepted before it, and asks the rule for a lint. ExprMatches does this lazily;
 * the collecting functions drain it or visit given cursors instead, and both pass their spans
 * through report_match. expr_rule_lint starts a fresh walk for each chunk or sentence, so no
 * accepted end carries over into the next unit.
 */
#include "engine/expr_linter/expr_linter.h"

#include <string>

#include "engine/document/document.h"
#include "engine/expr/sequence_expr.h"
#include "engine/base/fatal_error.h"

namespace parsel {

ExprMatches::ExprMatches(const Expr& expr, Tokens tokens, Chars source) {
  state_.expr = &expr;
  state_.tokens = tokens;
  state_.source = source;
  state_.end = tokens.size();
}

std::optional<TokenSpan> ExprMatches::next() {
  while (state_.cursor < state_.end) {
    const uint64_t p = state_.cursor;
    // The cursor moves by one whatever the expression answers, so the loop ends even when matches
    // are empty.
    state_.cursor = p + 1;
    const MatchSpan m = state_.expr->run(p, state_.tokens, state_.source);
    // The span's own start is compared, not the index tried. After 2..5 is accepted, a match
    // starting at 4 is dropped and one starting at 5 is kept.
    if (m && m->start >= state_.accepted_end) {
      state_.accepted_end = m->end;
      return *m;
    }
  }
  return std::nullopt;
}

std::pair<uint64_t, uint64_t> ExprMatches::size_hint() const {
  return {0, state_.end > state_.cursor ? state_.end - state_.cursor : 0};
}

// With three matches left, skip(5) returns 2 and leaves the walk exhausted.
uint64_t ExprMatches::skip(uint64_t n) {
  for (uint64_t i = 0; i < n; ++i)
    if (!next()) return n - i;
  return 0;
}

// Counts from zero: nth(0) is the same as next(). The matches passed over are consumed, also when
// too few are left.
std::optional<TokenSpan> ExprMatches::nth(uint64_t n) {
  if (skip(n) != 0) return std::nullopt;
  return next();
}

ExprMatches expr_matches(const Expr& expr, Tokens tokens, Chars source) { return ExprMatches(expr, tokens, source); }

std::unique_ptr<ExprMatches> matches_iter_boxed(const SequenceExpr& sequence, const Document& document) {
  return std::make_unique<ExprMatches>(sequence, document.token_slice(), document.chars());
}

namespace {

void report_match(std::vector<Lint>& lints, TokenSpan m, const ExprLinter& rule, Tokens unit, Chars source) {
  // This must come before the subspan calls, which are undefined for positions outside the unit; a
  // start past the end would also wrap the unsigned length.
  if (m.start > m.end || m.end > unit.size())
    fatal("A pattern matched tokens " + std::to_string(m.start) + ".." + std::to_string(m.end) +
          " outside its unit of " + std::to_string(unit.size()) + " tokens.");
  // For a match 2..5 in a unit of 8 tokens, `before` holds tokens 0 and 1, and `after` holds 5 to
  // 7.
  LintContext context{unit.subspan(0, m.start), unit.subspan(m.end)};
  if (std::optional<Lint> lint =
          rule.match_to_lint_with_context(unit.subspan(m.start, m.end - m.start), source, std::move(context)))
    lints.push_back(std::move(*lint));
}

}  // namespace

void expr_rule_collect_lints(std::vector<Lint>& lints, ExprMatches& matches, const ExprLinter& rule, Tokens unit,
                             Chars source) {
  while (const std::optional<TokenSpan> m = matches.next()) report_match(lints, *m, rule, unit, source);
}

// Mirrors ExprMatches::next: a match is accepted unless it starts before the
// end of the one accepted last.
void expr_rule_collect_lints_at(std::vector<Lint>& lints, const ExprLinter& rule, Tokens unit, Chars source,
                                std::span<const uint32_t> cursors) {
  const Expr& expr = rule.expr();
  uint64_t accepted_end = 0;
  for (const uint32_t cursor : cursors) {
    const MatchSpan m = expr.run(cursor, unit, source);
    if (!m || m->start < accepted_end) continue;
    // Set before the rule is asked, so a match that the rule turns down still blocks the matches
    // overlapping it.
    accepted_end = m->end;
    report_match(lints, *m, rule, unit, source);
  }
}

std::vector<Lint> expr_rule_lint(const ExprLinter& rule, RuleUnit unit, const Document& document) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  const PieceRange units = unit == RuleUnit::Sentence ? document.sentences() : document.chunks();
  for (Tokens piece : units) {
    // Match positions count from the start of the piece, while the source stays that of the whole
    // document.
    ExprMatches matches(rule.expr(), piece, source);
    expr_rule_collect_lints(lints, matches, rule, piece, source);
  }
  return lints;
}

namespace {

// Forwards to the wrapped rule and changes only the answer of sees_beyond_unit. Both match
// operations are passed on, so whichever one the rule overrides is reached directly.
class BeyondUnitRule final : public ExprLinter {
 public:
  explicit BeyondUnitRule(std::shared_ptr<const ExprLinter> rule) : rule_(std::move(rule)) {}
  const Expr& expr() const override { return rule_->expr(); }
  std::optional<Lint> match_to_lint(Tokens matched, Chars source) const override {
    return rule_->match_to_lint(matched, source);
  }
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override {
    return rule_->match_to_lint_with_context(matched, source, context);
  }
  std::string_view description() const override { return rule_->description(); }
  bool sees_beyond_unit() const override { return true; }

 private:
  std::shared_ptr<const ExprLinter> rule_;
};

}  // namespace

std::shared_ptr<const ExprLinter> reading_beyond_unit(std::shared_ptr<const ExprLinter> rule) {
  return std::make_shared<BeyondUnitRule>(std::move(rule));
}

}  // namespace parsel
