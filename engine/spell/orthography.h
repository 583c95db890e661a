#pragma once
// The shape in which a word is spelled (letter case, spaces, hyphens,
// apostrophes, Roman numerals) and the dialect test of a word's flags.

#include "common/chars.h"
#include "engine/text/word_metadata.h"

namespace parsel {

// Spelling-shape flags of a word; an empty word has none.
OrthographyFlags orthography_flags_of(Chars word);
// The same classification under the name the rules use.
inline OrthographyFlags orth_flags_from_chars(Chars word) { return orthography_flags_of(word); }

// A Roman numeral of at most 4999, written all in small or all in capital
// letters.
bool is_roman_numeral(Chars word);

// True when the word's set is empty or holds the dialect's bit.
inline bool dialect_flags_allow(DialectFlags word, DialectFlags dialect) {
  return is_empty(word) || intersects(word, dialect);
}

}  // namespace parsel
