// Fixed idioms in which one word went wrong: ajar, akimbo, by the book,
// a long time ago, nail on the head, on the fence, no match for.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> fixed_idioms_rows();

}  // namespace parsel
