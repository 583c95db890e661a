// Rules about a short phrase built wrongly or with one wrong word: wrong
// apostrophe characters, "someone elses", "fascinated at", doubled "self",
// plurals on the wrong noun, adverb for adjective, a missing "be" or "to",
// "allow to", a stray "to" after "let", "through away", "brandish" for
// "brand", "deny an offer", "reason of doing", "dig under the hood", "mixed
// bad" and "everyday" against "every day".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> phrase_structure_rows();

}  // namespace parsel
