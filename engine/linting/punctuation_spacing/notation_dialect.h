// Notation (am/pm with a time period, typed dashes, foot, inch, minute and
// second marks) and phrases that follow the dialect (out of the window,
// have or take a look).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> notation_dialect_rows();

}  // namespace parsel
