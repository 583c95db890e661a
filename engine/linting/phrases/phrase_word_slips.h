// One word of a fixed phrase gone wrong: "there own" for their own, "hand
// full of" for a handful of, the noun "response" after an auxiliary, and
// "somethings" before a progressive verb.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> phrase_word_slips_rows();

}  // namespace parsel
