// Verb phrases and the small words after a verb or adjective: make a
// mistake, run into trouble, welcomed with open arms, how does it compare,
// as to how, unsure as to what, ask someone, obsessed with, and "since" with
// a length of time.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> verb_phrases_rows();

}  // namespace parsel
