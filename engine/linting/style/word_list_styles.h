// Words and phrases from fixed lists: oxymorons, hedging, boring words and
// old place names.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> word_list_styles_rows();

}  // namespace parsel
