// Short phrases with one word, or the whole wording, to swap: "fed up of",
// "till date", "jealous from", "theses" for "these",
// "here by", "halo" as a greeting and "is fee".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> swapped_words_rows();

}  // namespace parsel
