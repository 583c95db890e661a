// Rules that judge a word's spelling against the dictionary: the engine's
// own spelling rule, two words run together, a negative prefix the
// dictionary does not know with this stem, and the capital letter a
// sentence opens with.
#pragma once

#include <cstdint>
#include <span>

#include "engine/linting/kit/rule_rows.h"
#include "engine/spell/dictionary.h"

namespace parsel {

std::span<const RuleRow> spelling_checks_rows();

// Lower ranks a candidate spelling higher as a correction of `word`: its
// edit distance, eased by the shapes of common English misspellings.
int32_t suggestion_score(Chars word, const FuzzyMatchResult& candidate);

}  // namespace parsel
