// Short fixed word patterns: "my wife and me went", "the my", "said the the",
// "few minutes ago", "a part"/"apart", "of curse", "tote"/"tout".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> phrase_article_patterns_rows();

}  // namespace parsel
