#pragma once
// The storage area's command table: documents, history, search, data files.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq::storage {

std::span<const CommandEntry> storage_commands();

}  // namespace mq::storage
