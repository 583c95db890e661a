/*
 * Walks the replacement with a second cursor in the matched text, each letter taking the case of
 * the next cased character there.
 */
#include "engine/linting/case_copy.h"

#include "engine/case_mapping.h"
#include "engine/lexing/char_class.h"

std::vector<char32_t> copy_letter_case(Chars replacement, Chars matched) {
  std::vector<char32_t> out;
  out.reserve(replacement.size());
  bool upper = false;
  size_t at = 0;
  for (char32_t c : replacement) {
    const bool letter = is_ascii_letter(c) || (c >= 0xAA && is_alphabetic(c));
    if (letter) {
      // Uncased characters are passed over, so a space or hyphen in the match uses up no letter.
      while (at < matched.size()) {
        const char32_t m = matched[at++];
        if (is_uppercase(m)) {
          upper = true;
          break;
        }
        if (is_lowercase(m)) {
          upper = false;
          break;
        }
      }
    }
    const CaseMapped mapped = upper ? char_to_upper_full(c) : char_to_lower_full(c);
    out.insert(out.end(), mapped.chars, mapped.chars + mapped.size);
  }
  return out;
}
