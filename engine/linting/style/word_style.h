// Word-level style and usage rules: swear words softened, unpaired
// quotation marks, quiet and quite, "very unique", a comma after a
// sentence-opening discourse marker, contractions written out, "fav"
// expanded, and the article in "have a hard time".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> word_style_rows();

}  // namespace parsel
