// The units rules run over and the steps that turn one rule's matches in a
// unit into lints. Chunks end after a paragraph break, ".", "!", "?", ",",
// ":", ";" or a quotation mark; sentences after a paragraph break, ".", "!"
// or "?" (token.h holds the cut itself, shared with the rule group's passes).
//
//   PieceIter it = chunk_iter(document.token_slice());
//   while (auto chunk = chunk_iter_next(it)) {
//     ExprMatches matches(rule.expr(), *chunk, source);
//     extend_with_unit_lints(lints, matches, rule, *chunk, source);
//   }
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/expr/combinators.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/expr_linter/lint.h"
#include "engine/lint_group/lint_group.h"
#include "engine/text/punctuation.h"

namespace parsel {

struct Document;

// Period, Exclamation, Question.
std::span<const Punctuation> sentence_end_punctuation();

std::optional<Tokens> sentence_iter_next(PieceIter& it);
// (0, 0) once finished; otherwise (1, the larger of 1 and the tokens left).
std::pair<uint64_t, std::optional<uint64_t>> unit_iter_size_hint(const PieceIter& it);
// Steps up to n units; answers how many of the n were left undone.
uint64_t unit_iter_advance_by(PieceIter& it, uint64_t n);
std::optional<Tokens> unit_iter_nth(PieceIter& it, uint64_t n);

// An owned iterator over the units of one document.
class UnitIterBox {
 public:
  explicit UnitIterBox(PieceIter it) : it_(it) {}
  std::optional<Tokens> next() { return piece_iter_next(it_); }
  std::pair<uint64_t, std::optional<uint64_t>> size_hint() const { return unit_iter_size_hint(it_); }
  uint64_t advance_by(uint64_t n) { return unit_iter_advance_by(it_, n); }
  std::optional<Tokens> nth(uint64_t n) { return unit_iter_nth(it_, n); }

 private:
  PieceIter it_;
};
std::unique_ptr<UnitIterBox> iter_chunks_boxed(const Document& document);
std::unique_ptr<UnitIterBox> iter_sentences_boxed(const Document& document);

// One sub-rule's lints of one unit appended in match order, spans in
// document characters; a match outside the unit is fatal.
inline void extend_with_unit_lints(std::vector<Lint>& lints, ExprMatches& matches, const ExprLinter& rule, Tokens unit,
                                   Chars source) {
  expr_rule_collect_lints(lints, matches, rule, unit, source);
}
// A sub-rule run over every chunk of the document, chunk by chunk.
std::vector<Lint> chunk_unit_lints(const ExprLinter& rule, const Document& document);
// The same lints for a rule whose matches can only start at a token that
// passes `can_start`: the pattern is tried only there, which spares the
// plain table rules a pattern run at every token of every check.
using StartTest = bool (*)(const void* rule, const Token& token, Chars source);
std::vector<Lint> chunk_unit_lints_where(const ExprLinter& rule, const Document& document, const void* test_data,
                                         StartTest can_start);

// The same for a rule whose matches can only start at the given token
// indices (ascending).
std::vector<Lint> chunk_unit_lints_at(const ExprLinter& rule, const Document& document,
                                      std::span<const uint32_t> starts);

// The positions of a document's word tokens by their text (ASCII letters
// folded), built once per document and shared by the rules of one table, so
// that each rule finds where its first word stands without walking the
// document itself. A document is recognised by its live source and its
// token list; another document builds the index afresh.
class WordPositions {
 public:
  // Ascending token indices of the words whose folded text hashes to `key`
  // (folded_text_hash); may hold a few others that collide.
  std::span<const uint32_t> of(const Document& document, uint64_t key);

 private:
  std::weak_ptr<const std::vector<char32_t>> source_;
  const Token* tokens_ = nullptr;
  size_t token_count_ = 0;
  // (key, token index) in ascending order, split in two: the indices of a
  // key are one run of `indices_`. Kept between documents, so building the
  // index of one paragraph after another allocates nothing.
  std::vector<std::pair<uint64_t, uint32_t>> pairs_;
  std::vector<uint64_t> keys_;
  std::vector<uint32_t> indices_;
};

// One registered rule's lints of one unit for the group's caches: spans made
// relative to `unit_start`, the unit's first character.
std::vector<Lint> collect_unit_lints(ExprMatches& matches, const ExprLinter& rule, Tokens unit, Chars source,
                                     uint64_t unit_start);

// The group's lints, rule by rule in name order.
std::vector<Lint> flatten_rule_lints(PerRuleLints&& per_rule);
// Plain rule names, then chunk rule names, then sentence rule names, each
// map in name order.
std::vector<std::string> collect_rule_names(const LintGroup& group);

// The one reduction of a rule's own overlapping findings: of lints over the
// same span the lower priority value wins; a lint starting inside an earlier
// kept one goes. The result is ordered by start, longer first.

void remove_overlapping_lints(std::vector<Lint>& lints);

// Drops findings that fall inside the matches of a pattern (the spelling
// rule spares the "s" of "file(s)" this way).

struct Document;

// Runs the pattern at every token index (overlapping matches all count) and
// removes every lint whose span overlaps the characters of a non-empty match.
void pattern_match_spans(const Expr& pattern, const Document& document, std::vector<Lint>& lints);

}  // namespace parsel
