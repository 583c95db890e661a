// One wrong small word found through the word classes around it: "out to be"
// for ought to be, "need to" before a noun, "not longer", "fro" for for,
// "in the third floor" and "from the naked eye".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> word_class_slips_rows();

}  // namespace parsel
