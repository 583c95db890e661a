// Composite rules of two sub-rules each: "your"/"were" for "you're"/"we're"
// and the reverse, and "hope" for "hop" and the reverse.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> contraction_composites_rows();

}  // namespace parsel
