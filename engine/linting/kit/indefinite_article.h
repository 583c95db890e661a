// Which indefinite article a word takes, from its spelling alone: letter
// tests, letter names for words read letter by letter, and a table of
// spelling exceptions. The dialect decides only the "herb" family.
#pragma once

#include <cstdint>
#include <optional>

#include "common/chars.h"
#include "engine/text/word_metadata.h"

namespace parsel {

enum class InitialSound : uint8_t { Vowel, Consonant, Either };

// "an" before Vowel, "a" before Consonant, both for Either; none for an empty word.
std::optional<InitialSound> indefinite_article_for(Chars word, DialectFlags dialect);

}  // namespace parsel
