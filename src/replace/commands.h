#pragma once
// The replace area's command table: plan_replace, apply_replace, undo_replace.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq::replace {

std::span<const CommandEntry> replace_commands();

}  // namespace mq::replace
