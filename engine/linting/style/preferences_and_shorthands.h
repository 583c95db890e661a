// Preferences of form and dialect ("in the cards" or "on the cards", "pled"
// or "pleaded"), time abbreviations after a quantity, "then" for "than" and
// a degree adverb before "less".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> preferences_and_shorthands_rows();

}  // namespace parsel
