// Noun forms: mass nouns pluralised or counted (MassNouns), a plural where a
// possessive is meant (PossessiveNoun), and a prefix written apart from its
// word (DisjointPrefixes).
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> noun_form_rules_rows();

}  // namespace parsel
