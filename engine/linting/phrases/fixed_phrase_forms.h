// Fixed phrases with the wrong small word ("take a look to", "far be it
// for") or in the wrong form
// ("off-limit", "vice-versa", "neither fish nor foul", "a complain", "ie,").
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> fixed_phrase_forms_rows();

}  // namespace parsel
