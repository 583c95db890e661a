// Turning a rule's fixed word and phrase lists into the forms its pattern and
// suggestions need. Every builder keeps its input's order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expr/word_matchers.h"
#include "engine/linting/kit/suggestion_builders.h"

namespace parsel {

// The month names that are not also common words ("march", "may", "august"
// are left out), as a word set: january, february, april, june, july,
// september, october, november, december.
WordSet unambiguous_month_names();

// "that", "which", "who", "whom", "whose", a new set on every call.
WordSet relative_pronoun_set();

// zero to nineteen and the tens twenty to ninety: 28 words.
std::span<const std::string_view> number_words_list();

// Splitting at every single space (U+0020): a leading, trailing or doubled
// space gives an empty piece. The pieces keep the letter case they were
// written with, so a stored "I" stays a capital in the suggestions.
struct SplitWordState {
  size_t at = 0;
  bool done = false;
};
std::optional<CharVec> split_word_next(std::string_view text, char separator, SplitWordState& state);
std::vector<std::vector<CharVec>> split_phrases_into_words(std::span<const std::string_view> phrases);

std::vector<CharVec> collect_strs_as_char_vecs(std::span<const std::string_view> texts);
std::vector<std::string> char_slices_to_strings(std::span<const Chars> texts);

// "`took a look`" for "took".
std::vector<std::string> have_take_a_look_phrases(std::span<const std::string_view> forms);

}  // namespace parsel
