// One fixed phrase gone wrong: "there own" for their own, "hand full of",
// the noun "response" after an auxiliary, "somethings" before a progressive
// verb, and the hyphens that "soon to be", "in demand" and "in depth" need
// before a noun.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> hyphen_and_phrase_slips_rows();

}  // namespace parsel
