// A wrong, superfluous or missing preposition after a particular word:
// accuse of, crave (no for), interested in, the point of, in
// stock, in favour of doing, and a missing one between two noun phrases.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> verb_prepositions_rows();

}  // namespace parsel
