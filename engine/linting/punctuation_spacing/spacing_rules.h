// Spacing around words and quotation marks: more than one space between
// words or a space before the end of a sentence (Spaces), spaces after a
// sentence's end mark that run long (NoFrenchSpaces), and a double quotation
// mark with a word right against it on both sides (QuoteSpacing).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> spacing_rules_rows();

}  // namespace parsel
