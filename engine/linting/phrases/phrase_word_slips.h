// One wrong word in a short fixed pattern: "there own" for their own, "hand
// full of" for a handful of, the noun "response" after an auxiliary,
// "somethings" before a progressive verb, "my wife and me went", "of curse"
// for of course, and "tote" and "tout" taken for each other.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> phrase_word_slips_rows();

}  // namespace parsel
