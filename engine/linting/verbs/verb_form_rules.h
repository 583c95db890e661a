// Expression rules about the form of a word after a fixed word: a simple
// past after "have" or "be" (SimplePastToPastParticiple), a quantifier right
// before a number (QuantifierNumeralConflict), "worth to" + verb (WorthToDo),
// an inflected verb after "will" or "shall" (WillNonLemma) and "more" or
// "most" before an adjective with an inflected form (MoreAdjective).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> verb_form_rules_rows();

}  // namespace parsel
