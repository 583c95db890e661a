// One idiom or verb-and-object pairing each: go to sleep, give rise to, take
// a medicine, turn on a device, pique an interest, out-of-date, I am.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> idiom_verb_choice_rows();

}  // namespace parsel
