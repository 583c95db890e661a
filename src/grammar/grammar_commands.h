#pragma once
// The grammar area's command table: grammar_check.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq {

std::span<const CommandEntry> grammar_commands();

}  // namespace mq
