// A closed compound noun written as two words ("my bath room", "the note
// book is"): one rule of three sub-rules, by what stands around the words.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> compound_nouns_rows();

}  // namespace parsel
