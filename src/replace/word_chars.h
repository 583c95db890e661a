#pragma once
// The word characters of whole-word matching, shared by Replace and the
// mention search: a Unicode letter or digit (Alphabetic, or Nd, Nl, No) or "_".
#include <string_view>

namespace mq::replace {

bool is_word_character(char32_t c);
// The character that ends just before byte offset `at` of valid UTF-8 text.
char32_t scalar_before(std::string_view text, std::size_t at);
// The character that starts at byte offset `at` (at < text.size()).
char32_t scalar_at(std::string_view text, std::size_t at);

}  // namespace mq::replace
