// What tells that a shorthand ("deref", "dir", "config") is a text's
// settled term of programming rather than the writer's abbreviation: the
// text holds code, or the shorthand is written in capitals as a code or a
// constant's name. Phrase rules and rule-language rules that name the
// programming field ask the same two questions.
#pragma once

#include "common/chars.h"
#include "engine/text/token.h"

namespace parsel {

// Whether the Markdown source holds code: a code span or a fenced code
// block. A text with code is about programming.
bool text_has_code(Chars source);

// Whether the matched text is written in capitals, two letters or more
// ("DIR", "ARG"): a code or a constant's name.
bool in_capitals(Tokens matched, Chars source);

// Whether the matched shorthand opens with a capital right after another
// capitalised word inside a sentence ("Intl Conf", "Natl Conf"): a word of
// a name or of a cited title, abbreviated as the citation has it.
bool in_capitalised_title(Tokens matched, Chars source, Tokens before);

}  // namespace parsel
