// One word written for another inside a short, recognisable phrase: "apart
// form", "change tact", "ppl", "summary"/"summery", "scrapping" the web,
// a redundant "below" after a fall distance, and the broken
// forms of "and the like".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> confused_words_rows();

}  // namespace parsel
