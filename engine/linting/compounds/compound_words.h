// Fixed compounds and one name repaired: bare bones, chock-full, close-knit,
// well-educated, left-hand / right-hand before a noun, Johns Hopkins.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> compound_words_rows();

}  // namespace parsel
