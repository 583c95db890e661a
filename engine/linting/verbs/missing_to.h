// MissingTo: a verb or adjective that takes an infinitive followed directly
// by a bare verb ("I need talk to him"), where "to" is missing.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> missing_to_rows();

}  // namespace parsel
