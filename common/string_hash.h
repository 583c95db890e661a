// A string hash that also takes string views and literals, so maps keyed by
// std::string are searched without building a key; and the one FNV-1a step
// that the engine's and the app's own hashes are built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace parsel {

struct TransparentStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// 64-bit FNV-1a: start from the basis and mix in each unit (a byte, a
// character, or a whole value).
inline constexpr std::uint64_t kFnv1aBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv1a_mix(std::uint64_t h, std::uint64_t unit) { return (h ^ unit) * 0x100000001b3ull; }

}  // namespace parsel
