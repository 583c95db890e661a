#pragma once
// The default window icon: 32 x 32 pixels of 8-bit RGBA (4096 bytes), rows
// top to bottom, drawn from fixed shapes so every build has the same bytes.

#include <cstdint>
#include <vector>

namespace mq {

inline constexpr int kDefaultIconSize = 32;

std::vector<std::uint8_t> default_window_icon_rgba();

}  // namespace mq
