#include "engine/linting/lint_group_cache.h"

#include <algorithm>
#include <random>

void KeyedHasher::write_bytes(std::string_view bytes) {
  write_u64(bytes.size());
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t v = 0;
    for (size_t k = 0; k < 8; ++k) v |= uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
    write_u64(v);
  }
  uint64_t v = 0;
  for (size_t k = 0; i + k < bytes.size(); ++k) v |= uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
  write_u64(v);
}

uint64_t lint_cache_random_seed() {
  static thread_local std::mt19937_64 engine{[] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
  }()};
  return engine();
}

uint64_t lint_cache_process_seed() {
  static const uint64_t seed = lint_cache_random_seed();
  return seed;
}

const CachedUnit* UnitCache::find(const UnitCacheKey& key, Chars text) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  const CachedUnit& unit = it->second->second;
  if (unit.text.size() != text.size() || !std::equal(text.begin(), text.end(), unit.text.begin())) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &unit;
}

void UnitCache::insert(const UnitCacheKey& key, CachedUnit value) {
  if (capacity_ == 0) return;
  if (const auto it = index_.find(key); it != index_.end()) {
    it->second->second = std::move(value);
    order_.splice(order_.begin(), order_, it->second);
    return;
  }
  if (index_.size() >= capacity_) {
    index_.erase(order_.back().first);
    order_.pop_back();
  }
  order_.emplace_front(key, std::move(value));
  index_.emplace(key, order_.begin());
}
