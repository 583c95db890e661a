// Rules that weigh the words around their match: "you" before a noun, "not
// only it is", "dissemble" in a technical sentence, plural "damages" outside
// a court case, and "they're" where "there" or "their" is meant.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> context_weighed_rows();

}  // namespace parsel
