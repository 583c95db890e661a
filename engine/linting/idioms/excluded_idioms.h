// Set idioms written with a wrong word, found only where the correct or a
// legitimate wording does not start at the same word: "become missing",
// "take pride of", "in the last days", "full to the brim of" and "no harm
// nor fowl".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> excluded_idioms_rows();

}  // namespace parsel
