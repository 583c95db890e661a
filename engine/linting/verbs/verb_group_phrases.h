// Phrases rewritten or trimmed (amounts to, go so far as to, that which, the
// how, filler words, first invented) and verb groups or modifiers in the
// wrong shape (I'm working, to never go, way too fast, of all time, feel).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> verb_group_phrases_rows();

}  // namespace parsel
