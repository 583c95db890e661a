// A small word wrong beside the word that decides it: "a while" against
// "awhile" after a verb, "arrive to", "cure against", "except of" and "is
// find".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> wrong_small_word_rows();

}  // namespace parsel
