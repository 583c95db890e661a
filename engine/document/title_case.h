// Title case of a run of tokens (headings): important words raised, small
// words lowered, names spelled as the dictionary stores them. None when the
// tokens are empty or the text is already in title case.
#pragma once

#include <optional>
#include <vector>

#include "common/chars.h"
#include "engine/document/annotators.h"
#include "engine/text/token.h"

namespace parsel {

std::optional<std::vector<char32_t>> make_title_case(Tokens tokens, Chars source, const WordLookup& dictionary);
// True when the word should start with a capital, false when all lower case.
bool title_case_word_rule(const Token& token, Chars source);
// Whether the word at `i` is a name's particle written small before the
// name ("de Piles", "van Gogh") or the Latin "et al.", which title case
// leaves small.
bool kept_small_particle(Tokens tokens, size_t i, Chars source);
// A span of code ("`dpkg`"), which title case leaves as written.
bool is_code_token(const Token& token, Chars source);
// "am"/"pm" right after a number (over spaces and colons): 10 pm, 10:30 am.
bool is_time_suffix_after_number(size_t index, Tokens tokens, Chars source);

}  // namespace parsel
