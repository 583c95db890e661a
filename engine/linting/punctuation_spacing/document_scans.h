// Rules that walk the document's tokens themselves instead of running a
// pattern: comma spacing, ellipsis length and character, currency symbol
// placement, long sentences, repeated words and words split in two.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> document_scans_rows();

}  // namespace parsel
