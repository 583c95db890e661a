#pragma once
// The dictionary's word list: a count line, then one "word/flags" entry per
// line, with "#" comments.

#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/spell/dictionary_parse_error.h"

namespace parsel {

struct WordListEntry {
  std::vector<char32_t> flags;  // one flag per character, in written order
  CharString word;
};

// Fails only with MalformedItemCount.
std::variant<std::vector<WordListEntry>, DictionaryParseError> parse_word_list(std::string_view text);

}  // namespace parsel
