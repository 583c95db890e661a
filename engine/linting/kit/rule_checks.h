// Small checks that single rules rest on: the plural marker "(s)" the
// spelling rule spares, the placement of a currency symbol, and the naming
// participles ("known as", "called").
#pragma once

#include <optional>
#include <string>

#include "engine/expr/combinators.h"
#include "engine/expr_linter/lint.h"
#include "engine/number.h"
#include "engine/punctuation.h"

namespace parsel {

// Matches the "s" of a parenthesised plural marker written directly after a word.
WithinExpr plural_marker_pattern();

// The amount written the way the currency writes it: "$5", "5¢", "¥ 5", "5 ₽".
std::string currency_format_amount(Currency currency, const Number& number);
inline std::string currency_amount_text(Currency currency, const Number& number) {
  return currency_format_amount(currency, number);
}

// A currency symbol and a number (either order, first before second) whose
// text differs from the currency's amount form.
std::optional<Lint> currency_pair_lint(const Token& first, const Token& second, Chars source);

bool is_naming_participle(const Token& token, Chars source);

// Written laughter: at least two characters, "h" or "H" at even positions
// and "a" or "A" at odd ones ("ha", "hah", "HaHa"); the spelling check
// passes such words by.
bool is_laughter(Chars word);

}  // namespace parsel
