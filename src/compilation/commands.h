#pragma once
// The compilation commands: read_compilation_manifest, prepare_compilation,
// export_compilation, compile_workspace.

#include <span>

#include "lib/base/dispatcher.h"

namespace mq::compilation {

std::span<const CommandEntry> compilation_commands();

}  // namespace mq::compilation
