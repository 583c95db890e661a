#pragma once
// The case-insensitive identity of a word: letter case and typographic
// dashes, apostrophes and double quotes are folded before hashing, so
// "It’s", "it's" and "IT'S" share one identity.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "common/chars.h"

namespace parsel {

struct WordId {
  std::uint64_t hash = 0;
  friend constexpr bool operator==(WordId a, WordId b) { return a.hash == b.hash; }
};

}  // namespace parsel

template <>
struct std::hash<parsel::WordId> {
  std::size_t operator()(parsel::WordId id) const noexcept { return static_cast<std::size_t>(id.hash); }
};

namespace parsel {

// Identity of a sequence of Unicode scalar values.
WordId word_id_of_chars(Chars chars);
// Identity of UTF-8 text (invalid sequences decode to U+FFFD).
WordId word_id_of_str(std::string_view text);
class CharString;
WordId word_id_of_char_string(const CharString& word);

// True when every character already counts as lower case ("a"-"z", or from
// U+00AA on with the Unicode Lowercase property), so no copy is needed.
bool chars_are_lowercase(Chars chars);
// Full, context-free Unicode lower-case mapping of every character (may grow:
// U+0130 becomes "i" U+0307). Callers that want to avoid the copy test
// chars_are_lowercase first, as word_id_of_chars does.
std::vector<char32_t> lowercase_chars_copy(Chars chars);

// The lower-case form of characters: a view of the input itself when it is
// already lower case (no copy), else an owned copy.
struct LowercaseChars {
  Chars chars;
  std::vector<char32_t> owned;  // empty unless a copy was needed; `chars` views it then
};
inline LowercaseChars lowercase_chars(Chars chars) {
  if (chars_are_lowercase(chars)) return {chars, {}};
  LowercaseChars out{{}, lowercase_chars_copy(chars)};
  out.chars = out.owned;
  return out;
}

}  // namespace parsel
