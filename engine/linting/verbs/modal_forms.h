// Auxiliaries and modal verbs: a missing "be" in "won't allowed to", "would
// have" in a counterfactual "if" clause, and "nor I can" for "nor can I".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> modal_forms_rows();

}  // namespace parsel
