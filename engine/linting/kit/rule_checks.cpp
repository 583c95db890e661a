/*
 * Holds independent, stateless checks on tokens and characters. The currency check composes the
 * expected text from the currency and number, then compares it with what the source holds between
 * the two tokens. The word checks compare characters directly and need no dictionary data.
 */
#include "engine/linting/kit/rule_checks.h"

#include "engine/expr/sequence_expr.h"

namespace parsel {

// The members narrow from the outside in: word plus "(s)", then "(s)", then the bare "s". The
// first member has no whitespace step, so the marker must touch its word.
WithinExpr plural_marker_pattern() {
  const auto open = [] { return punctuation_kind_step(PunctuationKind::OpenRound); };
  const auto close = [] { return punctuation_kind_step(PunctuationKind::CloseRound); };
  ExprList members;
  members.push_back(box(SequenceExpr().then(any_word_step()).then(open()).then_word("s").then(close())));
  members.push_back(box(SequenceExpr().then(open()).then_word("s").then(close())));
  members.push_back(box(SequenceExpr().then_word("s")));
  return WithinExpr(std::move(members));
}

std::string currency_format_amount(Currency currency, const Number& number) {
  std::string symbol;
  append_utf8(symbol, currency_symbol(currency));
  const std::string amount = number_display(number);
  switch (currency) {
    case Currency::Cent: return amount + symbol;
    case Currency::Ruble:
    case Currency::Lira:
    case Currency::Baht: return amount + " " + symbol;
    case Currency::Yen:
    case Currency::Won: return symbol + " " + amount;
    default: return symbol + amount;
  }
}

std::optional<Lint> currency_pair_lint(const Token& first, const Token& second, Chars source) {
  const Punctuation* p = first.kind.punctuation();
  const Number* n = second.kind.number();
  // Symbol first, then number first. Both pointers are reassigned together, so past this block p
  // is a currency symbol and n its number.
  if (!(p && p->kind == PunctuationKind::Currency && n)) {
    p = second.kind.punctuation();
    n = first.kind.number();
    if (!(p && p->kind == PunctuationKind::Currency && n)) return std::nullopt;
  }
  // Covers everything from the first token to the end of the second, so characters between them
  // count as written text.
  const Span span = span_new(first.span.start, second.span.end);
  const std::string expected = currency_format_amount(p->currency, *n);
  // Decoded to code points to compare with the source: "¢" is two bytes in UTF-8 but one character
  // here.
  const std::vector<char32_t> expected_chars = utf8_to_chars(expected);
  const Chars written = span_content(span, source);
  // The size test must come first, because this form of std::equal reads as many expected
  // characters as were written. For dollars, "5$" and "$5" have equal size but differ at index 0,
  // so a lint follows.
  if (written.size() == expected_chars.size() && std::equal(written.begin(), written.end(), expected_chars.begin()))
    return std::nullopt;
  Lint lint;
  lint.span = span;
  lint.suggestions.push_back(Suggestion::replace_with(expected_chars));
  lint.message = "The position of the currency symbol matters.";
  lint.lint_kind = LintKind::Formatting;
  lint.priority = 63;
  return lint;
}

bool is_naming_participle(const Token& token, Chars source) {
  static const char32_t* const kWords[] = {U"known", U"named", U"called", U"termed", U"titled"};
  const Chars text = span_content(token.span, source);
  for (const char32_t* w : kWords) {
    const std::u32string_view word(w);
    // Equal lengths keep text[i] in bounds below and rule out prefixes.
    if (word.size() != text.size()) continue;
    bool equal = true;
    // Only the source side is lowered, so the listed words must stay in lower case.
    for (size_t i = 0; i < word.size() && equal; ++i) equal = ascii_lower(text[i]) == word[i];
    if (equal) return true;
  }
  return false;
}

// The letters must alternate strictly: "hha" fails at index 1, where an "a" is due.
bool is_laughter(Chars word) {
  if (word.size() < 2) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (i % 2 == 0 ? (c != U'h' && c != U'H') : (c != U'a' && c != U'A')) return false;
  }
  return true;
}

}  // namespace parsel
