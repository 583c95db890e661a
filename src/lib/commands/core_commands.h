#pragma once
// The command layer's own commands (windows, quick-capture status, the update
// lock, the proposal inbox, open URLs), and the placeholders of the commands
// whose area is not built yet.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq {

std::span<const CommandEntry> core_commands();

// Each reads its arguments exactly as the real command will, then refuses
// with "This feature is not available yet.".
std::span<const CommandEntry> placeholder_commands();

}  // namespace mq
