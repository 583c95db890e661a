// A bounded least-recently-used cache of sentence results, keyed by the
// sentence's texts and tags. Its table is sized for the full capacity at
// construction, so it never grows.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/upos.h"

namespace parsel {

struct ChunkCacheKey {
  std::vector<std::string> words;
  std::vector<std::optional<UPOS>> tags;
  friend bool operator==(const ChunkCacheKey&, const ChunkCacheKey&) = default;
};

ChunkCacheKey chunk_cache_key(const std::vector<std::string>& words, const std::vector<std::optional<UPOS>>& tags);
std::size_t chunk_cache_key_hash(const ChunkCacheKey& key);

class ChunkCache {
 public:
  explicit ChunkCache(std::size_t capacity);
  ChunkCache(const ChunkCache&) = delete;
  ChunkCache& operator=(const ChunkCache&) = delete;

  // A copy of the cached flags, which become the most recently used; none when absent.
  std::optional<std::vector<bool>> get(const ChunkCacheKey& key);
  // Stores the flags as the most recently used, replacing an entry with the
  // same key or else dropping the least recently used one when full.
  void put(ChunkCacheKey key, std::vector<bool> flags);
  bool contains(const ChunkCacheKey& key) const;
  std::size_t size() const { return order_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  using Entry = std::pair<ChunkCacheKey, std::vector<bool>>;
  struct PtrHash {
    std::size_t operator()(const ChunkCacheKey* k) const { return chunk_cache_key_hash(*k); }
  };
  struct PtrEq {
    bool operator()(const ChunkCacheKey* a, const ChunkCacheKey* b) const { return *a == *b; }
  };
  std::size_t capacity_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<const ChunkCacheKey*, std::list<Entry>::iterator, PtrHash, PtrEq> index_;
};

}  // namespace parsel
