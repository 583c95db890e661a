#pragma once
// The workspace intelligence area's command table.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq::intelligence {

std::span<const CommandEntry> intelligence_commands();

}  // namespace mq::intelligence
