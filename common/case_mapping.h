// Full Unicode case mappings of one character (ICU): "ß" upper-cases to "SS",
// "İ" lower-cases to "i̇". Used where rules copy letter case onto replacements
// and where a lower-cased comparison is asked for; the native side lower-cases
// for search and sorting here too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/chars.h"

namespace parsel {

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

// Appends the full lower-case mapping of `c` as UTF-8.
void append_full_lowercase(std::string& out, char32_t c);
// Valid UTF-8 lower-cased character by character, with no language or
// context rules: U+03A3 always becomes U+03C3. Search, the document name
// sort and image names use it, so offsets map one character to its mapping.
std::string to_full_lowercase(std::string_view text);
// A word lower-cased with the default context rules (a word-final sigma
// becomes U+03C2): how the tagger's lexicon keys were made.
std::string lowercase_word(std::string_view word);

}  // namespace parsel
