#pragma once
// The shell's plug-in commands that the pages call ("plugin:event|emit_to",
// …): events between the windows, the calling window's own steps, the
// dialogs, the URL opener, the restart, the application's identity and the
// updater. Each works on the window that called it (`Call::window`).
#include <span>

#include "lib/base/dispatcher.h"

namespace mq {

std::span<const CommandEntry> plugin_commands();

}  // namespace mq
