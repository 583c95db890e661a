#pragma once
// The command layer's own commands (windows, quick-capture status, the update
// lock, the proposal inbox, open URLs).
#include <span>

#include "lib/base/dispatcher.h"

namespace mq {

std::span<const CommandEntry> core_commands();

}  // namespace mq
