// Building suggestion texts out of pieces: UTF-8 literals, token texts and
// words, joined into one new character vector in a fixed order. Pieces are
// appended without separators unless the helper names one. Token texts are
// read from the source (FatalError "Failed to get content for span." when a
// non-empty span lies outside it).
//
//   CharVec text = join_words_with_spaces({str_to_chars("as"), str_to_chars("soon")});  // "as soon"
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/chars.h"
#include "engine/token.h"

namespace parsel {

using CharVec = std::vector<char32_t>;

// One character per Unicode scalar value of the text.
CharVec str_to_chars(std::string_view utf8);
void vec_extend_chars_from_str(CharVec& out, std::string_view utf8);

// w1, space, w2, ..., wn; one word gives itself, none an empty vector.
// Empty words still get their spaces.
CharVec join_words_with_spaces(std::span<const CharVec> words);

CharVec concat_two_strs(std::string_view first, std::string_view second);
CharVec concat_three_strs(std::string_view first, std::string_view second, std::string_view third);
// The optional text (absent adds nothing), then the two character texts.
CharVec by_ones_own_suggestions(std::optional<std::string_view> first, Chars second, Chars third);
CharVec concat_chars_chars_str(Chars first, Chars second, std::string_view third);
CharVec collect_chars_flatten(Chars first, std::string_view second);

// The source texts of the tokens of each run, runs in the order given.
CharVec token_run_text(std::initializer_list<Tokens> runs, Chars source);
// The source texts of the indexed tokens, in index order; an index past the
// tokens is fatal.
CharVec token_range_text(Tokens tokens, std::span<const size_t> indices, Chars source);

// Full Unicode lower-case mapping, one character possibly becoming several.
CharVec unicode_lowercase_chars(Chars text);

// The pieces of the text between separators, in order, views into the text:
// always at least one piece, empty pieces kept ("a||b" on "|" gives "a", "",
// "b"). An empty separator gives the whole text.
std::vector<std::string_view> split_on(std::string_view text, std::string_view separator);

}  // namespace parsel
