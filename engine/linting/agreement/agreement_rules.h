// Agreement in number: a subject pronoun and its verb (PronounVerbAgreement),
// a pronoun and the form of "be" after it (PronounInflectionBe), "one of the"
// and a singular noun (OneOfTheSingular), and "there is / are" and the noun
// after it (ThereIsAgreement).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> agreement_rules_rows();

}  // namespace parsel
