// Fixed idioms with one word wrong or too many (such a shame, some time, a
// handful more, most of the time, go to war), and one
// confused word in a short fixed context (wish could, implement in, knew,
// sought after, once or twice, thought, waste).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> idiom_wrong_words_rows();

}  // namespace parsel
