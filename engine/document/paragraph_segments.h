// What the per-paragraph memos share (the annotation memo in
// engine_services.cpp, the findings cache in segment_reuse.cpp): where a
// paragraph segment ends, the hash step they key segments with, and how they
// forget the segments used longest ago.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/text/token.h"

namespace parsel {

// One past the last token of the segment starting at `first`: the token after
// the next ParagraphBreak, or the end.
inline size_t paragraph_segment_end(Tokens tokens, size_t first) {
  size_t last = first;
  while (last < tokens.size() && !tokens[last].kind.is_paragraph_break()) ++last;
  return last < tokens.size() ? last + 1 : last;
}

inline uint64_t hash_mix(uint64_t h, uint64_t v) {
  const __uint128_t r = static_cast<__uint128_t>(h ^ v) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// Drops the entries of `map` used longest ago (`used(value)`, a generation)
// until `held` (the sum of `size(value)`) is within `budget`; entries of
// `generation`, the call in progress, and of later ones stay.
template <class Map, class Used, class Size>
void evict_least_recent(Map& map, uint64_t& held, uint64_t budget, uint64_t generation, Used used, Size size) {
  while (held > budget) {
    uint64_t oldest = generation;
    for (const auto& entry : map) oldest = std::min(oldest, used(entry.second));
    if (oldest >= generation) return;
    for (auto it = map.begin(); it != map.end();) {
      if (used(it->second) == oldest) {
        held -= size(it->second);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace parsel
