// Punctuation kinds of `Punctuation` tokens: 40 kinds in a fixed order, with
// the `Quote` payload (the index of its matching quote, set by the quote pass
// of condensing) and the `Currency` payload (one of 11 currencies).
//
// Equality compares the kind and, for Quote and Currency, the payload: a quote
// with a twin differs from an unmatched one. Use `same_kind` to ignore payloads.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace parsel {

enum class PunctuationKind : uint8_t {
  Degree,
  Ellipsis,
  EnDash,
  EmDash,
  Ampersand,
  Period,
  Exclamation,
  Question,
  Colon,
  Semicolon,
  Quote,
  Comma,
  Hyphen,
  OpenSquare,
  CloseSquare,
  OpenRound,
  CloseRound,
  OpenCurly,
  CloseCurly,
  Hash,
  Apostrophe,
  Percent,
  ForwardSlash,
  Backslash,
  LessThan,
  GreaterThan,
  Equals,
  Asterisk,
  Tilde,
  At,
  Caret,
  Plus,
  Currency,
  Pipe,
  Underscore,
  Acute,
  LeftSingleQuote,
  Prime,
  DoublePrime,
  Backtick,
};

enum class Currency : uint8_t { Dollar, Cent, Euro, Ruble, Lira, Pound, Yen, Baht, Won, Kip, Rupee };

// The symbol of a currency (U+0024 for Dollar, ...).
char32_t currency_symbol(Currency c);
std::string_view punctuation_kind_name(PunctuationKind k);
std::string_view currency_name(Currency c);

struct Quote {
  std::optional<uint64_t> twin;  // index of the matching quote in the document's tokens
  friend bool operator==(const Quote&, const Quote&) = default;
};

// Build values with the factories (the payload fields come first so tokens
// stay small).
struct Punctuation {
  Quote quote;  // meaningful only for kind == Quote
  PunctuationKind kind = PunctuationKind::Period;
  Currency currency = Currency::Dollar;  // meaningful only for kind == Currency

  static Punctuation of(PunctuationKind k) { return Punctuation{{}, k, Currency::Dollar}; }
  static Punctuation quote_mark(std::optional<uint64_t> twin = std::nullopt) {
    return Punctuation{Quote{twin}, PunctuationKind::Quote, Currency::Dollar};
  }
  static Punctuation currency_sign(Currency c) { return Punctuation{{}, PunctuationKind::Currency, c}; }

  bool same_kind(PunctuationKind k) const { return kind == k; }
  friend bool operator==(const Punctuation& a, const Punctuation& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == PunctuationKind::Quote) return a.quote == b.quote;
    if (a.kind == PunctuationKind::Currency) return a.currency == b.currency;
    return true;
  }
};

// The punctuation a single character stands for: the kind table plus the
// eleven currency signs. Quotes ('"', U+201C, U+201D, U+201E), letters and digits give
// none (the lexer makes quotes itself).
std::optional<Punctuation> punctuation_from_char(char32_t c);

// True when the value equals one of the list's values (payloads compared).
bool punctuation_is_one_of(const Punctuation& p, std::span<const Punctuation> list);
inline bool punctuation_is_one_of(const Punctuation& p, std::initializer_list<Punctuation> list) {
  return punctuation_is_one_of(p, std::span<const Punctuation>(list.begin(), list.size()));
}

}  // namespace parsel
