#pragma once
// The image commands' table: set_current_workspace, read_asset, save_asset.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq::assets {

std::span<const CommandEntry> asset_commands();

}  // namespace mq::assets
