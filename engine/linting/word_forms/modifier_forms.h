// Words that modify others and the forms they take: "more prettier", two
// adverbs of frequency side by side, stacked additive adverbs ("also too"),
// "could of", a hyphen in a range of numbers, "addicting" as an adjective
// and the rare "touristic".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> modifier_forms_rows();

}  // namespace parsel
