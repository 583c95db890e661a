// The form of a pronoun: "it's" for the possessive "its", "whom" as a
// subject, a redundant relative pronoun after "whatever", "r" for "are",
// "a friend of me", "has we", "they dint", "the London's".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> pronoun_forms_rows();

}  // namespace parsel
