// "to" written for "too" (I was to tired, me to) and "too" for the
// infinitive marker "to" (I want too go): one rule of nine sub-rules.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> to_two_too_rows();

}  // namespace parsel
