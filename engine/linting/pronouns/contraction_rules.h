// Contractions and compounds written in the wrong shape: the possessive
// "its" where "it's" is meant (ItsContraction), "let's" followed by a second
// pronoun or "let"/"lets" where "let's" is meant (LetsConfusion), and a
// compound noun such as "backup" where the phrasal verb belongs
// (PhrasalVerbAsCompoundNoun).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> contraction_rules_rows();

}  // namespace parsel
