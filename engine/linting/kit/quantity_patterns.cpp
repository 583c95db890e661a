/*
 * Builds the number and time-period patterns once, on first use, and lets the stateless expression
 * classes forward to them. The time pattern uses the spelled-number expression as one of its
 * quantities. Separately, a one-token quantity test is paired with a function that reads
 * grammatical number from such a token; the two must accept the same words to stay in step.
 */
#include "engine/linting/kit/quantity_patterns.h"

#include <cfloat>
#include <cmath>

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/word_lists.h"

namespace parsel {

namespace {

const Expr& spelled_number_pattern() {
  static const LongestOfExpr pattern = [] {
    ExprList alternatives;
    // Single-token number words compete with the three-token form on length: "twenty one" gives
    // one token here and three below, so the compound wins.
    alternatives.push_back(box(WordSet::from_range(number_words_list())));
    alternatives.push_back(
        box(SequenceExpr()
                .then_word_set_of({"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"})
                .then_first_of(expr_list(SequenceExpr().then_hyphen(), SequenceExpr().then_whitespace()))
                .then_word_set_of({"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})));
    return LongestOfExpr(std::move(alternatives));
  }();
  return pattern;
}

// Quantities overlap, since "a" also begins "a couple" and "a few", so the longest is taken before
// the whitespace and unit are required.
const Expr& time_period_pattern() {
  static const SequenceExpr pattern = [] {
    ExprList quantities;
    quantities.push_back(box(SpelledNumberExpr()));
    quantities.push_back(
        box(SequenceExpr().then(predicate_step([](const Token& t, Chars) { return t.kind.is_number(); }))));
    quantities.push_back(box(WordSet{"a", "an"}));
    // The optional part takes the whitespace before "of" along with it. In "a couple weeks" it
    // matches nothing and leaves that whitespace for the step before the unit.
    quantities.push_back(box(SequenceExpr().then_word("a").then_whitespace().then_word("couple").then_optional(
        SequenceExpr().then_whitespace().then_word("of"))));
    quantities.push_back(
        box(SequenceExpr().then_optional(SequenceExpr().then_word("a").then_whitespace()).then_word("few")));
    quantities.push_back(box(SequenceExpr().then(quantifier_step())));
    return SequenceExpr()
        .then_longest_of(std::move(quantities))
        .then_whitespace()
        .then_word_set_of({"second", "seconds", "minute", "minutes", "hour", "hours", "day", "days", "week", "weeks",
                           "month", "months", "year", "years"});
  }();
  return pattern;
}

}  // namespace

MatchSpan SpelledNumberExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  if (tokens.empty()) return std::nullopt;
  return spelled_number_pattern().run(cursor, tokens, source);
}

MatchSpan TimePeriodExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  return time_period_pattern().run(cursor, tokens, source);
}

namespace {
// Compares without folding case, so "An" does not read as "an".
bool reads_exactly(const Token& token, Chars source, std::u32string_view word) {
  const Chars text = token_chars(token, source);
  return std::u32string_view(text.data(), text.size()) == word;
}
}  // namespace

ExprBox quantity_step() {
  return predicate_step([](const Token& t, Chars source) {
    if (t.kind.is_number()) return true;
    const DictWordMetadata* m = t.kind.word_metadata();
    if (!m) return false;
    // The literal words are accepted even when their dictionary entry has no determiner data.
    return m->determiner.has_value() || reads_exactly(t, source, U"a") || reads_exactly(t, source, U"an") ||
           reads_exactly(t, source, U"many");
  });
}

// Unknown is left for tokens that quantity_step() rejects, so a caller that matched with that step
// gets One or MoreThanOne.
QuantityNumber token_number_is_one(const Token& token, Chars source) {
  // The sign is dropped first: -1 gives | 1 - 1 | = 0 and is One, while 0 and 0.5 both give
  // MoreThanOne.
  if (const Number* n = token.kind.number())
    return std::fabs(std::fabs(n->value) - 1.0) <= DBL_EPSILON ? QuantityNumber::One : QuantityNumber::MoreThanOne;
  const DictWordMetadata* m = token.kind.word_metadata();
  if (!m) return QuantityNumber::Unknown;
  if (reads_exactly(token, source, U"a") || reads_exactly(token, source, U"an")) return QuantityNumber::One;
  // Has to come before the determiner test, which would answer One for it.
  if (reads_exactly(token, source, U"many")) return QuantityNumber::MoreThanOne;
  if (m->determiner) return QuantityNumber::One;
  return QuantityNumber::Unknown;
}

}  // namespace parsel
