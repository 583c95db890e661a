// Each thread's noun-phrase chunker: the process-wide network (parsed once
// from the embedded files and shared read-only) with this thread's bounded
// cache of sentence results.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/upos.h"
#include "tagger/chunker/chunk_cache.h"
#include "tagger/chunker/np_model.h"

namespace parsel {

inline constexpr std::size_t kChunkCacheCapacity = 10000;

struct CachedNpChunker {
  explicit CachedNpChunker(std::shared_ptr<const NpChunker> network, std::size_t capacity = kChunkCacheCapacity)
      : chunker(std::move(network)), cache(capacity) {}
  std::shared_ptr<const NpChunker> chunker;
  std::mutex mutex;
  ChunkCache cache;
};

// The process-wide network, loaded from the embedded weights and vocabulary on
// first use; a load failure raises FatalError now and on every later call.
std::shared_ptr<const NpChunker> shared_np_chunker();
// The calling thread's chunker, built on its first call.
std::shared_ptr<CachedNpChunker> thread_chunker();
std::shared_ptr<CachedNpChunker> init_thread_chunker();

// One noun-phrase flag per word; the network runs without the lock held and
// only on a cache miss. An empty sentence gives an empty vector.
std::vector<bool> cached_chunk_sentence(CachedNpChunker& chunker, const std::vector<std::string>& words,
                                        const std::vector<std::optional<UPOS>>& tags);

}  // namespace parsel
