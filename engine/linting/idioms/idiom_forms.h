// Fixed idioms written in a wrong form: one and the same, behind the scenes,
// for free / free of charge, pales in comparison, another think coming, for
// all intents and purposes, catch 22, showcase.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> idiom_forms_rows();

}  // namespace parsel
