// The hash of the asset table's perfect-hash index. The build-time packer and
// the run-time lookup must agree on it bit for bit, so it lives in one place.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/string_hash.h"

namespace mq::page_assets {

inline std::uint64_t asset_key_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = parsel::kFnv1aBasis ^ (seed * 0x9e3779b97f4a7c15ull);
  for (unsigned char c : key) h = parsel::fnv1a_mix(h, c);
  // Finaliser: FNV alone leaves the low bits (which pick the slot) weak.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace mq::page_assets
