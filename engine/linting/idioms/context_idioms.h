// Idioms decided by word data and the words around them: he wants, he is no
// longer, the oldest trick in the book, convenience store, aspire to.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> context_idioms_rows();

}  // namespace parsel
