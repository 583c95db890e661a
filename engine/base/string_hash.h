// A string hash that also takes string views and literals, so maps keyed by
// std::string are searched without building a key.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace parsel {

struct TransparentStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace parsel
