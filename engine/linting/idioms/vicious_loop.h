// "vicious circle" and "vicious cycle": three settings of one rule, each
// preferring its noun, all three correcting "viscous".
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> vicious_loop_rows();

}  // namespace parsel
