// "seen" written for "seem" after a modal before an adjective, and memory
// units after a quantity written out in full.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> modal_seem_units_rows();

}  // namespace parsel
