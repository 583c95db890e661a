// A word written for its look-alike in a short phrase: "their's no",
// "better that" in a comparison, "the some" and "no body".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> look_alike_words_rows();

}  // namespace parsel
