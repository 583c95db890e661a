/*
 * Small adapters between piece iterators, expression rules and the lint lists they produce. The
 * iterator helpers all advance through piece_iter_next, so they share the state held in the
 * PieceIter. The lint helpers run a rule over chunks or one unit, then rebase or flatten the
 * results.
 */
#include "engine/linting/rule_units.h"

#include <algorithm>

#include "engine/document/document.h"

namespace parsel {

std::span<const Punctuation> sentence_end_punctuation() {
  // Static storage keeps the returned span valid after the call.
  static const Punctuation kEnds[] = {Punctuation::of(PunctuationKind::Period), Punctuation::of(PunctuationKind::Exclamation),
                                      Punctuation::of(PunctuationKind::Question)};
  return kEnds;
}

std::optional<Tokens> sentence_iter_next(PieceIter& it) { return piece_iter_next(it); }

std::pair<uint64_t, std::optional<uint64_t>> unit_iter_size_hint(const PieceIter& it) {
  if (it.finished) return {0, 0};
  // At most one piece per remaining token; the floor of 1 keeps the upper bound from falling below
  // the lower when `rest` is empty.
  return {1, std::max<uint64_t>(1, it.rest.size())};
}

// Returns the steps left undone, 0 on success: n = 5 with three pieces left fails at i = 3 and
// gives 2.
uint64_t unit_iter_advance_by(PieceIter& it, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i)
    if (!piece_iter_next(it)) return n - i;
  return 0;
}

// Zero-based; skipped pieces stay consumed, even when the result is empty.
std::optional<Tokens> unit_iter_nth(PieceIter& it, uint64_t n) {
  if (unit_iter_advance_by(it, n) != 0) return std::nullopt;
  return piece_iter_next(it);
}

std::unique_ptr<UnitIterBox> iter_chunks_boxed(const Document& document) {
  return std::make_unique<UnitIterBox>(chunk_iter(document.token_slice()));
}

std::unique_ptr<UnitIterBox> iter_sentences_boxed(const Document& document) {
  return std::make_unique<UnitIterBox>(sentence_iter(document.token_slice()));
}

std::vector<Lint> chunk_unit_lints(const ExprLinter& rule, const Document& document) {
  return expr_rule_lint(rule, RuleUnit::Chunk, document);
}

std::vector<Lint> collect_unit_lints(ExprMatches& matches, const ExprLinter& rule, Tokens unit, Chars source,
                                     uint64_t unit_start) {
  std::vector<Lint> lints;
  expr_rule_collect_lints(lints, matches, rule, unit, source);
  for (Lint& lint : lints) {
    // Makes spans relative to the unit: 12..15 with unit_start 10 becomes 2..5.
    lint.span.start -= unit_start;
    lint.span.end -= unit_start;
  }
  return lints;
}

std::vector<Lint> flatten_rule_lints(PerRuleLints&& per_rule) {
  std::vector<Lint> out;
  for (auto& [name, lints] : per_rule)
    for (Lint& lint : lints) out.push_back(std::move(lint));
  // The lints were moved from, so the emptied shells are dropped.
  per_rule.clear();
  return out;
}

std::vector<std::string> collect_rule_names(const LintGroup& group) {
  std::vector<std::string> names;
  names.reserve(group.plain_rules().size() + group.chunk_rules().size() + group.sentence_rules().size());
  for (const auto& entry : group.plain_rules()) names.push_back(entry.first);
  for (const auto& entry : group.chunk_rules()) names.push_back(entry.first);
  for (const auto& entry : group.sentence_rules()) names.push_back(entry.first);
  return names;
}

}  // namespace parsel
