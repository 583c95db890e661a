/*
 * Changes the case of single characters and builds the string versions on top. Characters below
 * 0x80 take the ASCII helpers and never reach ICU. The comparison, the append and the UTF-8
 * conversion share one per-character lower-case mapping, so they agree with each other. Word
 * lower-casing gives ICU the whole word instead, because there the result can depend on
 * neighbouring letters.
 */
#include "common/case_mapping.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace parsel {

namespace {

// Goes through UTF-16, where a character takes one or two units. A value that UTF-16 cannot
// encode, or a failed mapping, comes back unchanged as one character. For example, U+FB03 goes in
// as one unit, comes out as the three letters FFI, and size ends at 3.
CaseMapped map_one(char32_t c, bool upper) {
  CaseMapped out;
  UChar src[2];
  int32_t src_len = 0;
  UBool error = false;
  U16_APPEND(src, src_len, 2, static_cast<UChar32>(c), error);
  if (error) {
    out.chars[0] = c;
    out.size = 1;
    return out;
  }
  UChar dst[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t len =
      upper ? u_strToUpper(dst, 8, src, src_len, "", &status) : u_strToLower(dst, 8, src, src_len, "", &status);
  if (U_FAILURE(status) || len <= 0) {
    out.chars[0] = c;
    out.size = 1;
    return out;
  }
  for (int32_t i = 0; i < len && out.size < 3;) {
    UChar32 cp;
    U16_NEXT(dst, i, len, cp);
    out.chars[out.size++] = static_cast<char32_t>(cp);
  }
  return out;
}

}  // namespace

CaseMapped char_to_lower_full(char32_t c) {
  if (c < 0x80) {
    CaseMapped out;
    out.chars[0] = ascii_lower(c);
    out.size = 1;
    return out;
  }
  // U+0130 is the only character whose unconditional full lower-case mapping
  // differs from the simple one (checked against ICU in the tests).
  CaseMapped out;
  if (c == 0x130) {
    out.chars[0] = U'i';
    out.chars[1] = 0x307;
    out.size = 2;
    return out;
  }
  out.chars[0] = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  out.size = 1;
  return out;
}

CaseMapped char_to_upper_full(char32_t c) {
  if (c < 0x80) {
    CaseMapped out;
    out.chars[0] = ascii_upper(c);
    out.size = 1;
    return out;
  }
  return map_one(c, true);
}

bool lower_full_equals(Chars text, std::string_view lower_ascii) {
  size_t at = 0;
  for (char32_t c : text) {
    const CaseMapped m = char_to_lower_full(c);
    for (uint8_t i = 0; i < m.size; ++i) {
      if (at >= lower_ascii.size() || static_cast<unsigned char>(lower_ascii[at]) != m.chars[i]) return false;
      ++at;
    }
  }
  // Text that ends early fails here: "ab" against "abc" leaves at = 2, not 3.
  return at == lower_ascii.size();
}

void append_full_lowercase(std::string& out, char32_t c) {
  const CaseMapped m = char_to_lower_full(c);
  for (uint8_t i = 0; i < m.size; ++i) append_utf8(out, m.chars[i]);
}

std::string to_full_lowercase(std::string_view text) {
  std::string out;
  // Only a first guess: U+0130 takes two bytes but its mapping takes three.
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT makes c negative for an ill-formed sequence, which is then written as U+FFFD.
    append_full_lowercase(out, c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

std::string lowercase_word(std::string_view word) {
  bool ascii = true;
  for (unsigned char ch : word) {
    if (ch >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return ascii_lower(word);
  std::string out;
  // ICU's root-locale mapping is the default full mapping, final sigma included.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
  u.toLower(icu::Locale::getRoot());
  u.toUTF8String(out);
  return out;
}

}  // namespace parsel
