// Rules that each spot one kind of fixed wording: "like wise" for likewise, a
// number apart from "day" before a noun, two-word phrases written closed
// ("alot"), "acoustic bike" and its kin, a base verb after "looking forward
// to", and an acronym followed by the word its last letter stands for.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> word_spot_rules_rows();

}  // namespace parsel
