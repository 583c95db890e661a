// Comparisons and quantities worded wrongly (less worse, more better, most
// number of, too big of a), digits below ten, ordinal suffixes that do not
// fit their number or are written in capitals, and the past of "sneak".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> comparison_wording_rows();

}  // namespace parsel
