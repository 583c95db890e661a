// Two- and three-word slips with one fix each: "their's no",
// "better that" in a comparison, "the some" and "no body".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> short_phrase_fixes_rows();

}  // namespace parsel
