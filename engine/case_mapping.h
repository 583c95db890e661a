// Full Unicode case mappings of one character (ICU): "ß" upper-cases to "SS",
// "İ" lower-cases to "i̇". Used where rules copy letter case onto replacements
// and where a lower-cased comparison is asked for.
#pragma once

#include <cstdint>

#include "engine/chars.h"

// One to three characters.
struct CaseMapped {
  char32_t chars[3] = {0, 0, 0};
  uint8_t size = 0;
  Chars view() const { return Chars(chars, size); }
};

CaseMapped char_to_lower_full(char32_t c);
CaseMapped char_to_upper_full(char32_t c);

// True when the full lower-case mapping of `text` equals `lower_ascii`
// (which must itself be lower case). Allocates nothing.
bool lower_full_equals(Chars text, std::string_view lower_ascii);
