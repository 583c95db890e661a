// Idioms written with a wrong form or order of their words: back in the day,
// nail in the coffin, try one's hand at, look down one's nose, misspell,
// and "over" with "plus" around one number.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> wrong_word_forms_rows();

}  // namespace parsel
