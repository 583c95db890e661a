// Pattern pieces that single rules need and no builder offers: a few
// one-token steps, small fixed pairs of alternatives, the there-be family,
// and the match walk some rules make themselves.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/expr/expr_map.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/expr_linter/lint.h"
#include "engine/lint_group/lint_group.h"

namespace parsel {

struct Document;

ExprBox tagged_pronoun_step();
ExprBox number_22_step();
// A proper noun whose folded text is `word` (lower case).
ExprBox proper_noun_text_step(std::string_view word);
ExprBox ordinal_number_step();
ExprBox ordinal_or_plain_noun_step();
ExprBox whitespace_or_hyphen_step();
// Zero-width at the cursor when the cursor holds the slice's first word-like token.
ExprBox first_word_like_step();

ExprList first_word_and_seq_pair(SequenceExpr sequence);
ExprList word_set_and_seq_pair(WordSet set, SequenceExpr sequence);

// "that that" filed under "that" and "That", one shared sequence.
WordExprMap word_expr_map_build();

struct ThereBeEntry {
  bool plural = false;
  bool order = false;  // the verb comes before "there"
  bool past = false;
};
void there_be_patterns(std::span<const ThereBeEntry> entries, const SharedExpr<Expr>& singular_tail,
                       const SharedExpr<Expr>& plural_tail, ExprList& output);

// The first token after the match is a hyphen.
bool context_next_is_hyphen(const std::optional<LintContext>& context);

using MatchToLint = std::function<std::optional<Lint>(Tokens matched, Chars source)>;
// Every chunk's matches of `pattern` (a match starting inside the previous
// accepted one is skipped), each handed to `to_lint`.
std::vector<Lint> collect_lints_from_matches(const Expr& pattern, const Document& document, const MatchToLint& to_lint);

// Matches, as every expression-rule runner walks them: each index from 0,
// skipping a match that starts before the end of the last accepted one.
template <class F>
void for_each_match(const Expr& pattern, Tokens tokens, Chars source, F&& visit) {
  ExprMatches matches = expr_matches(pattern, tokens, source);
  while (const std::optional<TokenSpan> m = matches.next()) visit(*m);
}

}  // namespace parsel
