// Verb phrases that say something twice or in an indirect order: a doubled
// form of "be", "could have never", "increasingly more", "it looks like that".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> redundant_verbs_rows();

}  // namespace parsel
