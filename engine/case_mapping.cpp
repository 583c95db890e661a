/*
 * Maps single characters to their full upper or lower case, answering ASCII directly and leaving
 * the rest to ICU. Each character is mapped alone, so rules that look at neighbours do not apply:
 * a capital sigma at the end of a word lower-cases as it does elsewhere.
 */
#include "engine/case_mapping.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace {

CaseMapped map_one(char32_t c, bool upper) {
  CaseMapped out;
  UChar src[2];
  int32_t src_len = 0;
  UBool error = false;
  U16_APPEND(src, src_len, 2, static_cast<UChar32>(c), error);
  // A value above U+10FFFF cannot be written as UTF-16 and is returned unchanged.
  if (error) {
    out.chars[0] = c;
    out.size = 1;
    return out;
  }
  UChar dst[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t len = upper ? u_strToUpper(dst, 8, src, src_len, "", &status)
                            : u_strToLower(dst, 8, src, src_len, "", &status);
  if (U_FAILURE(status) || len <= 0) {
    out.chars[0] = c;
    out.size = 1;
    return out;
  }
  // U16_NEXT joins surrogate pairs, so i may advance by two units. The size test keeps the writes
  // within the three slots of CaseMapped.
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
  return map_one(c, false);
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
    // One character may use up several places of lower_ascii, so at advances separately from the
    // text.
    for (uint8_t i = 0; i < m.size; ++i) {
      if (at >= lower_ascii.size() || static_cast<unsigned char>(lower_ascii[at]) != m.chars[i]) return false;
      ++at;
    }
  }
  // Characters of lower_ascii left over mean that the text was only a prefix of it.
  return at == lower_ascii.size();
}
