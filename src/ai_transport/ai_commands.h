#pragma once
// The AI area's command table: requests, cancellation, the settings and the
// migration of an older configuration.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq::ai {

std::span<const CommandEntry> ai_commands();

}  // namespace mq::ai
