// Sound-alike words inside set phrases: rogue and rouge, cautionary tale,
// first aid kit, win a prize, was allowed, confident, get past, could save,
// safe to, claim to fame.
#pragma once

#include <span>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

std::span<const RuleRow> sound_alikes_rows();

}  // namespace parsel
