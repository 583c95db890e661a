/*
 * Answers a sentence from the calling thread's cache when its words and tags were seen before, and
 * otherwise runs the shared network and stores the flags.
 */
#include "tagger/chunker/cached_chunker.h"

#include "engine/base/once_value.h"
#include "tagger/chunker/chunker_files.h"
#include "tagger/embedded_models.h"

namespace parsel {

std::shared_ptr<const NpChunker> shared_np_chunker() {
  // Parsed once per process: every thread's chunker shares this network.
  static OnceValue<NpChunker> network;
  return network.get([] {
    return load_neural_chunker(embedded_chunker_weights(), embedded_chunker_vocabulary(), kChunkerWordDim,
                               kChunkerDropout);
  });
}

std::shared_ptr<CachedNpChunker> init_thread_chunker() {
  return std::make_shared<CachedNpChunker>(shared_np_chunker(), kChunkCacheCapacity);
}

std::shared_ptr<CachedNpChunker> thread_chunker() {
  thread_local std::shared_ptr<CachedNpChunker> mine;
  if (!mine) mine = init_thread_chunker();
  return mine;
}

std::vector<bool> cached_chunk_sentence(CachedNpChunker& c, const std::vector<std::string>& words,
                                        const std::vector<std::optional<UPOS>>& tags) {
  if (words.empty()) return {};
  ChunkCacheKey key = chunk_cache_key(words, tags);
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    // The flags are copied out under the lock, so the result doesn't depend on the entry staying
    // in the cache.
    if (auto hit = c.cache.get(key)) return *hit;
  }
  std::vector<bool> flags = neural_chunker_run(*c.chunker, words, tags);
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    // The lock was released during the run, so the key may have been stored meanwhile; put then
    // replaces its flags.
    c.cache.put(std::move(key), flags);
  }
  return flags;
}

}  // namespace parsel
