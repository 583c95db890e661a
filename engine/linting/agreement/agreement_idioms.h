// Idioms and runs whose parts must agree: "in this day and age", "this
// kind of thing", "shoot oneself in the foot", and pronouns left side by side
// after a change of point of view ("I we went").
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> agreement_idioms_rows();

}  // namespace parsel
