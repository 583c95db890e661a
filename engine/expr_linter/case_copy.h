// Copying the letter case of a matched text onto a replacement, letter by
// letter: "Eagle Eyed" + "eagle-eyed" gives "Eagle-Eyed"; leftover letters
// keep the case of the last cased letter; no cased letter gives lower case.
// A letter after a small letter of its own word takes no capital unless the
// replacement has one there ("Along Side" + "alongside" gives "Alongside").
// A capital opening a word of the match that would open a word of the
// replacement standing for another ("a Music" + "a piece of music") makes
// the copy go word by word: a word of the match keeps its case, the first
// word takes the match's first word's ("a piece of Music").
// Full Unicode mappings are used ("ß" upper-cases to "SS").
#pragma once

#include <vector>

#include "common/chars.h"

namespace parsel {

std::vector<char32_t> copy_letter_case(Chars replacement, Chars matched);

}  // namespace parsel

#include <optional>
#include <string>

#include "engine/expr_linter/lint.h"

namespace parsel {

// The lint of a replacement rule: the span covering the matched tokens, one
// ReplaceWith per replacement (letter case copied from the matched text when
// `match_case`), at the first priority tier. No token: no lint.
std::optional<Lint> replacement_lint(Tokens matched, Chars source, const std::vector<std::string>& replacements,
                                     bool match_case, const std::string& message, LintKind kind);

}  // namespace parsel
