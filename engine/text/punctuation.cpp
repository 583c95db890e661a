/*
 * Converts punctuation and currency values to symbols and names by indexing constant tables, and
 * characters back to punctuation values. The tables run parallel to the enums in the header, so an
 * enumerator added or moved there needs the same change here. Character lookup tries the fixed
 * cases first and searches the currency table only when none matches.
 */
#include "engine/text/punctuation.h"

namespace parsel {

namespace {
// Read in both directions: by enum value for the symbol, and by position to recover the Currency,
// so its order has to match the enum.
constexpr char32_t kCurrencySymbols[] = {U'$',   0x00A2, 0x20AC, 0x20BD, 0x20BA, 0x00A3,
                                         0x00A5, 0x0E3F, 0x20A9, 0x20AD, 0x20B9};
constexpr std::string_view kCurrencyNames[] = {"Dollar", "Cent", "Euro", "Ruble", "Lira", "Pound",
                                               "Yen",    "Baht", "Won",  "Kip",   "Rupee"};
constexpr std::string_view kKindNames[] = {
    "Degree",     "Ellipsis",    "EnDash",     "EmDash",   "Ampersand",       "Period",     "Exclamation",  "Question",
    "Colon",      "Semicolon",   "Quote",      "Comma",    "Hyphen",          "OpenSquare", "CloseSquare",  "OpenRound",
    "CloseRound", "OpenCurly",   "CloseCurly", "Hash",     "Apostrophe",      "Percent",    "ForwardSlash", "Backslash",
    "LessThan",   "GreaterThan", "Equals",     "Asterisk", "Tilde",           "At",         "Caret",        "Plus",
    "Currency",   "Pipe",        "Underscore", "Acute",    "LeftSingleQuote", "Prime",      "DoublePrime",  "Backtick"};
}  // namespace

// The enum value indexes the table unchecked, so it has to be a declared enumerator; the two
// lookups below rely on the same.
char32_t currency_symbol(Currency c) { return kCurrencySymbols[static_cast<unsigned>(c)]; }
std::string_view currency_name(Currency c) { return kCurrencyNames[static_cast<unsigned>(c)]; }
std::string_view punctuation_kind_name(PunctuationKind k) { return kKindNames[static_cast<unsigned>(k)]; }

std::optional<Punctuation> punctuation_from_char(char32_t c) {
  using K = PunctuationKind;
  auto p = [](K k) { return std::optional<Punctuation>(Punctuation::of(k)); };
  switch (c) {
    case 0x00B0: return p(K::Degree);
    case 0x2026: return p(K::Ellipsis);
    case 0x2013: return p(K::EnDash);
    case 0x2014: return p(K::EmDash);
    case U'&': return p(K::Ampersand);
    case U'.': return p(K::Period);
    case U'!': return p(K::Exclamation);
    case U'?': return p(K::Question);
    case U':': return p(K::Colon);
    case U';': return p(K::Semicolon);
    // The ideographic and full-width commas share the ASCII comma's kind, so the value no longer
    // tells which one was written.
    case U',':
    case 0x3001:
    case 0xFF0C: return p(K::Comma);
    case U'-': return p(K::Hyphen);
    case U'[': return p(K::OpenSquare);
    case U']': return p(K::CloseSquare);
    case U'(': return p(K::OpenRound);
    case U')': return p(K::CloseRound);
    case U'{': return p(K::OpenCurly);
    case U'}': return p(K::CloseCurly);
    case U'#': return p(K::Hash);
    // U+2019 counts as an apostrophe, while its opening partner U+2018 has a kind of its own
    // below.
    case U'\'':
    case 0x2019: return p(K::Apostrophe);
    case U'%': return p(K::Percent);
    case U'/': return p(K::ForwardSlash);
    case U'\\': return p(K::Backslash);
    case U'<': return p(K::LessThan);
    case U'>': return p(K::GreaterThan);
    case U'=': return p(K::Equals);
    case U'*': return p(K::Asterisk);
    case U'~': return p(K::Tilde);
    case U'@': return p(K::At);
    case U'^': return p(K::Caret);
    case U'+': return p(K::Plus);
    case U'|': return p(K::Pipe);
    case U'_': return p(K::Underscore);
    case 0x00B4: return p(K::Acute);
    case 0x2018: return p(K::LeftSingleQuote);
    case 0x2032: return p(K::Prime);
    case 0x2033: return p(K::DoublePrime);
    case U'`': return p(K::Backtick);
    default: break;
  }
  // The matching position becomes the enum value: U+20AC sits at index 2, which is Currency::Euro.
  for (unsigned i = 0; i < sizeof(kCurrencySymbols) / sizeof(kCurrencySymbols[0]); ++i)
    if (kCurrencySymbols[i] == c) return Punctuation::currency_sign(static_cast<Currency>(i));
  return std::nullopt;
}

// Because payloads count, a quote with a twin does not match a bare quote_mark() in the list. An
// empty list gives false.
bool punctuation_is_one_of(const Punctuation& p, std::span<const Punctuation> list) {
  for (const Punctuation& q : list)
    if (p == q) return true;
  return false;
}

}  // namespace parsel
