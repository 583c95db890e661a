// The hyphens a fixed phrase takes before a noun: "soon-to-be", "in-demand"
// and "in-depth".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> phrase_hyphens_rows();

}  // namespace parsel
