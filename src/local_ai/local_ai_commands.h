#pragma once
// The local-server detection's command table: detect_local_ai.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq::local_ai {

std::span<const CommandEntry> local_ai_commands();

}  // namespace mq::local_ai
