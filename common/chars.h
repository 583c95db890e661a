// common/: what the engine, the tagger and the app share (UTF-8 and
// characters, case mapping, JSON reading, the fork-join, hashing); the rest
// of the engine's base is engine/base, the text model's records engine/text.
//
// Characters: Unicode scalar values in 32 bits, and conversions to and from
// UTF-8. Every position in the engine is an index into such an array, never a
// byte or UTF-16 offset.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"

namespace parsel {

using Char = char32_t;
using Chars = std::span<const char32_t>;  // a read-only view of characters

// Decodes UTF-8; each ill-formed sequence becomes U+FFFD (one per maximal
// invalid subpart), so nothing of the input is silently dropped.
std::vector<char32_t> utf8_to_chars(std::string_view text);

// Encodes characters one by one (surrogates and values above U+10FFFF become
// U+FFFD).
std::string chars_to_utf8(Chars chars);

// Dashes (U+2013, U+2014, U+2212, U+FF0D) become "-", apostrophe variants
// (U+2018, U+2019, U+02BC, U+FF07) become "'", curly and full-width double
// quotes (U+201C, U+201D, U+FF02) become '"'; everything else is copied.
// Callers copy only after finding that at least one character changes
// (`chars_need_normalizing`).
std::vector<char32_t> normalize_chars_copy(Chars chars);
// Maps en/em dash, minus and fullwidth hyphen to "-", curly single quotes and
// apostrophe variants to "'", curly and fullwidth double quotes to '"'.
constexpr char32_t normalize_typographic_char(char32_t c) {
  switch (c) {
    case 0x2013:
    case 0x2014:
    case 0x2212:
    case 0xFF0D: return U'-';
    case 0x2018:
    case 0x2019:
    case 0x02BC:
    case 0xFF07: return U'\'';
    case 0x201C:
    case 0x201D:
    case 0xFF02: return U'"';
    default: return c;
  }
}
bool chars_need_normalizing(Chars chars);
// ' and every form normalize_typographic_char turns into it (’ ‘ ʼ ＇).
constexpr bool is_apostrophe_form(char32_t c) { return normalize_typographic_char(c) == U'\''; }
// The two apostrophes writers type: ' and ’.
constexpr bool is_typed_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

// ASCII-only case helpers (the engine folds only A-Z unless stated).
inline char32_t ascii_lower(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 32 : c; }
// How every comparison of word text reads a character: A-Z folded, and the
// typographic apostrophe (what smart punctuation types) and its look-alikes
// read as ', so a rule written with "don't" knows "don’t" and "DON’T".
inline char32_t fold_word_char(char32_t c) { return is_apostrophe_form(c) ? U'\'' : ascii_lower(c); }
// The same for a side already given in lower case, whose capitals must stay
// unequal to the text's: only the apostrophes are read alike.
constexpr char32_t fold_apostrophe(char32_t c) { return is_apostrophe_form(c) ? U'\'' : c; }
inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
std::string ascii_lower(std::string_view text);
inline char32_t ascii_upper(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }
inline bool is_ascii_letter(char32_t c) { return (c | 32) >= U'a' && (c | 32) <= U'z'; }
inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool is_ascii_alnum(char32_t c) { return is_ascii_letter(c) || is_ascii_digit(c); }
// The C locale's white space: space, \t, \n, \v, \f and \r.
inline bool is_ascii_space(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }
inline std::string_view trim_ascii_space(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}
// a, e, i, o, u in either case (the letters, not the sounds).
inline bool is_ascii_vowel(char32_t c) {
  const char32_t l = ascii_lower(c);
  return l == U'a' || l == U'e' || l == U'i' || l == U'o' || l == U'u';
}
// The value of a hexadecimal digit (either case), or -1 for any other character.
inline int hex_digit_value(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if ((c | 32) >= U'a' && (c | 32) <= U'f') return static_cast<int>((c | 32) - U'a' + 10);
  return -1;
}
inline bool is_ascii_hex_digit(char32_t c) { return hex_digit_value(c) >= 0; }
// True when the characters equal the ASCII text with A-Z folded on both sides
// and apostrophes read alike (`fold_word_char`).
bool chars_eq_ignore_ascii_case(Chars chars, std::string_view ascii);
bool chars_eq_ignore_ascii_case(Chars a, Chars b);

// When the characters begin with the prefix (ASCII letters compared without
// case, everything else exactly), the rest after it; otherwise an empty
// optional. Characters shorter than the prefix give none.
std::optional<Chars> strip_prefix_ignore_ascii_case(Chars chars, Chars prefix);

}  // namespace parsel
