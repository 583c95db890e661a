/*
 * Holds entries in a list ordered by recency, with an index of pointers to the keys inside its
 * nodes, so each key is stored once.
 */
#include "tagger/chunker/chunk_cache.h"

#include <functional>

#include "common/string_hash.h"

namespace parsel {

ChunkCacheKey chunk_cache_key(const std::vector<std::string>& words, const std::vector<std::optional<UPOS>>& tags) {
  return ChunkCacheKey{words, tags};
}

std::size_t chunk_cache_key_hash(const ChunkCacheKey& key) {
  std::uint64_t h = kFnv1aBasis;
  auto mix = [&](std::size_t v) { h = fnv1a_mix(h, v); };
  for (const std::string& w : key.words) mix(std::hash<std::string>{}(w));
  // A missing tag mixes in 0 and a present one its number plus 1, which keeps "no tag" apart from
  // tag number 0.
  for (const auto& t : key.tags) mix(t ? static_cast<std::size_t>(*t) + 1 : 0);
  mix(key.words.size());
  return h;
}

ChunkCache::ChunkCache(std::size_t capacity) : capacity_(capacity) { index_.reserve(capacity + 1); }

std::optional<std::vector<bool>> ChunkCache::get(const ChunkCacheKey& key) {
  auto it = index_.find(&key);
  if (it == index_.end()) return std::nullopt;
  // Splicing relinks the node without moving it, so the index's key pointer and iterator stay
  // valid.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

bool ChunkCache::contains(const ChunkCacheKey& key) const { return index_.count(&key) != 0; }

void ChunkCache::put(ChunkCacheKey key, std::vector<bool> flags) {
  if (capacity_ == 0) return;
  auto it = index_.find(&key);
  if (it != index_.end()) {
    it->second->second = std::move(flags);
    order_.splice(order_.begin(), order_, it->second);
    return;
  }
  if (order_.size() >= capacity_) {
    // Must precede pop_back: the erase hashes and compares the key that the list node owns.
    index_.erase(&order_.back().first);
    order_.pop_back();
  }
  order_.emplace_front(std::move(key), std::move(flags));
  index_.emplace(&order_.front().first, order_.begin());
}

}  // namespace parsel
