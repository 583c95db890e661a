// The shape of a clause or the form of a verb in it: two modals in a row,
// "despite" before a finite verb or "of", "me and X" opening a clause,
// "were"/"where", plural decades with an apostrophe, "in five minutes from
// now", "have ways to go" and "it's little known fact".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> clause_verb_forms_rows();

}  // namespace parsel
