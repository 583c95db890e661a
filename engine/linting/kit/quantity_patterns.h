// Patterns of quantities that several rules put into their own: a number
// written in words up to ninety-nine, a period of time ("a couple of weeks",
// "two years"), the one-token quantity before a unit, and the grammatical
// number that quantity gives the unit after it.
#pragma once

#include "engine/expr/expr.h"

namespace parsel {

// "seven" (one token), "twenty-one" and "twenty one" (three tokens); the
// longer reading wins, so "twenty-ten" matches "twenty" alone.
class SpelledNumberExpr final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
};

// A quantity (a spelled number, a number, "a"/"an", "a couple (of)",
// "(a) few", a quantifier), whitespace, and one of second(s), minute(s),
// hour(s), day(s), week(s), month(s), year(s).
class TimePeriodExpr final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
};

// A number token, a dictionary word with determiner data, or a dictionary
// word reading exactly "a", "an" or "many".
ExprBox quantity_step();

enum class QuantityNumber : uint8_t { One, MoreThanOne, Unknown };
// The number a quantity token gives the unit after it. A number is one when
// it is 1 in absolute value. A dictionary word reading exactly "a" or "an"
// is one and "many" more than one, whatever its determiner data ("many" is a
// quantifier too); any other word with determiner data is one.
QuantityNumber token_number_is_one(const Token& token, Chars source);

}  // namespace parsel
