// One fixed phrase gone wrong: a wrong word inside an idiom ("regiment",
// "drones", "good in", "throw away the baby"), a blend of two idioms ("better
// off served"), a doubled or missing word ("to to", "a couple people",
// "fellow co-worker") and a month name in lower case.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> phrase_word_choice_rows();

}  // namespace parsel
