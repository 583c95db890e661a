// Open two-word verbs joined with a hyphen: right click, double click and
// their inflections, roller skated.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> mouse_commands_rows();

}  // namespace parsel
