// NounVerbConfusion: seven related nouns and verbs written one for the other
// (advice/advise, belief/believe, breath/breathe, effect/affect,
// emphasis/emphasize, intent/intend, weight/weigh).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> noun_verb_confusion_rows();

}  // namespace parsel
