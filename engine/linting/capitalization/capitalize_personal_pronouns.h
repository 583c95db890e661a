// CapitalizePersonalPronouns: a lower-case "i" (alone or in a contraction)
// becomes "I".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> capitalize_personal_pronouns_rows();

}  // namespace parsel
