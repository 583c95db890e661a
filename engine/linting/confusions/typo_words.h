// A wrong word in a fixed position: every for ever, thing for think, seize to
// for cease to, for same reason, for first time.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> typo_words_rows();

}  // namespace parsel
