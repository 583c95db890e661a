#pragma once
// The adverbs area's command table: find_adverbs.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq {

std::span<const CommandEntry> adverb_commands();

}  // namespace mq
