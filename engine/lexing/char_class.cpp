/*
 * Classifies characters for the lexer and the rules, with ICU supplying the properties and plain
 * comparisons settling ASCII in the property tests. A word character is what survives a chain of
 * exclusions ending in a Latin script check. Below U+10000 that chain runs once per code point and
 * its answers are kept in a bit table; higher code points go through it on each call.
 */
#include "engine/lexing/char_class.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <bitset>
#include <memory>

#include "common/chars.h"
#include "engine/text/punctuation.h"

namespace parsel {

namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool in_symbol_block(char32_t c) {
  return in(c, 0x2600, 0x26FF) || in(c, 0xFE00, 0xFE0F) || in(c, 0xFFF0, 0xFFFF) || in(c, 0x1F600, 0x1F64F) ||
         in(c, 0x1F900, 0x1F9FF);
}

// "é" passes every test, while the Greek "λ" gets as far as the script check and fails there.
bool compute_word_char(char32_t c) {
  if (is_white_space(c)) return false;
  if (c >= U'0' && c <= U'9') return false;
  // The Roman numeral U+2167 is alphabetic and of Latin script, so it would pass those later tests
  // if it were not dropped here.
  if (is_numeric(c)) return false;
  if (in_symbol_block(c)) return false;
  if (c < 0x20 || in(c, 0x7F, 0x9F)) return false;
  if (c >= 0xA0 && is_zero_width(c)) return false;
  if (punctuation_from_char(c)) return false;
  if (!is_ascii_letter(c) && !is_alphabetic(c)) return false;
  if (is_cjk_block_char(c)) return false;
  // ICU calls do nothing when handed an error code that already signals failure, so it must start
  // as U_ZERO_ERROR. A failed look-up counts as no word character.
  UErrorCode err = U_ZERO_ERROR;
  return uscript_getScript(static_cast<UChar32>(c), &err) == USCRIPT_LATIN && U_SUCCESS(err);
}

// The Basic Multilingual Plane is answered from a table built once, so the
// lexer's hot loop makes no ICU calls for ordinary text.
const std::bitset<0x10000>& bmp_word_chars() {
  // The first caller pays for 65,536 classifications; initialisation of a local static is
  // thread-safe, and the table is only read afterwards.
  static const std::unique_ptr<std::bitset<0x10000>> table = [] {
    auto t = std::make_unique<std::bitset<0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c)
      if (compute_word_char(c)) t->set(c);
    return t;
  }();
  return *table;
}

}  // namespace

bool is_word_char(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c);
  // The bound above keeps the index inside the bitset, whose test() throws when out of range.
  if (c < 0x10000) return bmp_word_chars().test(c);
  if (c > 0x10FFFF) return false;
  return compute_word_char(c);
}

bool is_cjk_block_char(char32_t c) {
  // Both ends belong to a range.
  static constexpr char32_t kRanges[][2] = {
      {0x1100, 0x11FF},   {0x2E80, 0x2EFF},   {0x3000, 0x303F},   {0x3040, 0x309F},   {0x3130, 0x318F},
      {0x31C0, 0x31EF},   {0x3200, 0x32FF},   {0x3300, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
      {0xA960, 0xA97F},   {0xAC00, 0xD7AF},   {0xD7B0, 0xD7FF},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
      {0x20000, 0x2A6DF}, {0x2A700, 0x2B73F}, {0x2B740, 0x2B81F}, {0x2B820, 0x2CEAF}, {0x2CEB0, 0x2EBEF},
      {0x2EBF0, 0x2EE5F}, {0x2F800, 0x2FA1F}, {0x30000, 0x3134F}, {0x31350, 0x323AF},
  };
  for (const auto& r : kRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  // Wider than decimal digits: "²" and "½" count as well.
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

bool is_white_space(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_lowercase(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool is_uppercase(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_zero_width(char32_t c) {
  if (c == 0x200B) return true;
  // These jamo are letters by general category, so the category test below would miss them.
  if (in(c, 0x1160, 0x11FF) || in(c, 0xD7B0, 0xD7FF)) return true;  // Hangul medial and final jamo
  int8_t t = u_charType(static_cast<UChar32>(c));
  // The soft hyphen U+00AD is a format character too, but is left out and so counts as having
  // width.
  return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || (t == U_FORMAT_CHAR && c != 0x00AD);
}

}  // namespace parsel
