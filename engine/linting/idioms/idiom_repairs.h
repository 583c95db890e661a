// Fixed idioms written in a wrong form: "by my own", "call it quit", the
// chicken-and-egg problem, "means a lot for", "passionate of", "pay for the
// price", "rise the ranks" and "try out one's luck".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> idiom_repairs_rows();

}  // namespace parsel
