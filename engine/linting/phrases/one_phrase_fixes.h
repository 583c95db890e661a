// Small rules that each correct one fixed phrase: a while / awhile, hand
// full, will response, cure against, arrive to, except of, is find, there
// own.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> one_phrase_fixes_rows();

}  // namespace parsel
