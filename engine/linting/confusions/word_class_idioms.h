// Rules that correct a word of a short construction judged by the word
// classes around it: after two weeks later, I bough, call them as, cant,
// this criteria, full fledge, fro, in demand, from the naked eye, need to
// car, not longer, in the third floor, out to be, somethings, soon to be.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> word_class_idioms_rows();

}  // namespace parsel
