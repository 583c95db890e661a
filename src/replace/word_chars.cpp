/*
 * Classifies characters for whole-word matching and decodes the character on either side of a byte
 * offset, so a caller can test both edges of a match.
 */
#include "replace/word_chars.h"

#include <unicode/uchar.h>

#include "common/utf8.h"

namespace mq::replace {

bool is_word_character(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  const auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const auto category = u_charType(u);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// Needs at > 0, since at - 1 would wrap at zero; steps back over continuation bytes to the lead
// byte, then decodes forward.
char32_t scalar_before(std::string_view text, std::size_t at) {
  std::size_t start = at - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t i = start;
  return parsel::next_scalar(text, i);
}

char32_t scalar_at(std::string_view text, std::size_t at) {
  std::size_t i = at;
  return parsel::next_scalar(text, i);
}

}  // namespace mq::replace
