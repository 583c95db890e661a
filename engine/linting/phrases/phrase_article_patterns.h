// Articles in short fixed patterns: "the my", "said the the", "few minutes
// ago" for a few minutes ago, "a part" and "apart".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> phrase_article_patterns_rows();

}  // namespace parsel
