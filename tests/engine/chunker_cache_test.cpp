// Each thread's chunker: its bounded result cache and the shared network.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tagger/chunker/cached_chunker.h"

using namespace parsel;

namespace {

using Tags = std::vector<std::optional<UPOS>>;
using Words = std::vector<std::string>;

// Builds the key of a one-word sentence, tagged NOUN unless told otherwise, so two keys can differ
// in the word alone or in the tag alone.
ChunkCacheKey key(const std::string& word, std::optional<UPOS> tag = UPOS::NOUN) { return {{word}, {tag}}; }

TEST(ChunkCache, DropsTheLeastRecentlyUsedWhenFull) {
  ChunkCache cache(3);
  cache.put(key("a"), {true});
  cache.put(key("b"), {false});
  cache.put(key("c"), {true});
  // A successful get renews its entry: from oldest to newest the order goes from a, b, c to b, c,
  // a, so putting d drops b. Without this read, a would be the one to go.
  EXPECT_EQ(cache.get(key("a")), std::vector<bool>{true});  // a is now the most recent
  cache.put(key("d"), {false});
  EXPECT_FALSE(cache.contains(key("b")));
  EXPECT_TRUE(cache.contains(key("a")));
  EXPECT_EQ(cache.size(), 3u);
  // The same key replaces its entry and evicts nothing.
  cache.put(key("c"), {false});
  EXPECT_EQ(cache.get(key("c")), std::vector<bool>{false});
  EXPECT_EQ(cache.size(), 3u);
  // Letter case and tags are part of the key.
  EXPECT_FALSE(cache.get(key("A")).has_value());
  EXPECT_FALSE(cache.get(key("a", std::nullopt)).has_value());
}

TEST(ChunkCache, HoldsTenThousandSentences) {
  ChunkCache cache(kChunkCacheCapacity);
  // The loop includes 10000 and so puts 10001 distinct keys, one more than fit; w0, the oldest,
  // has to make room.
  for (int i = 0; i <= 10000; ++i) cache.put(key("w" + std::to_string(i)), {i % 2 == 0});
  EXPECT_EQ(cache.size(), 10000u);
  EXPECT_FALSE(cache.contains(key("w0")));
  EXPECT_TRUE(cache.contains(key("w1")));
  EXPECT_TRUE(cache.contains(key("w10000")));
}

TEST(CachedChunker, CommittedModelMarksNounPhrases) {
  auto chunker = thread_chunker();
  const Words words{"The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog", "."};
  const Tags tags{UPOS::DET, UPOS::ADJ, UPOS::ADJ, UPOS::NOUN, UPOS::VERB,
                  UPOS::ADP, UPOS::DET, UPOS::ADJ, UPOS::NOUN, UPOS::PUNCT};
  EXPECT_EQ(cached_chunk_sentence(*chunker, words, tags),
            (std::vector<bool>{true, true, true, true, false, false, true, true, true, false}));
}

TEST(CachedChunker, AnswersRepeatsFromItsCache) {
  // A chunker built here starts with an empty cache, so the sizes below can be counted exactly;
  // the one from thread_chunker may already hold sentences of other tests run on this thread.
  CachedNpChunker chunker(shared_np_chunker(), 100);
  EXPECT_TRUE(cached_chunk_sentence(chunker, {}, {}).empty());
  EXPECT_EQ(chunker.cache.size(), 0u);  // an empty sentence leaves the cache alone

  const Words words{"My", "brother", "kicked", "the", "ball", "."};
  const Tags tags{UPOS::PRON, UPOS::NOUN, UPOS::VERB, UPOS::DET, UPOS::NOUN, UPOS::PUNCT};
  std::vector<bool> first = cached_chunk_sentence(chunker, words, tags);
  EXPECT_EQ(first, neural_chunker_run(*chunker.chunker, words, tags));
  EXPECT_EQ(chunker.cache.size(), 1u);
  EXPECT_EQ(cached_chunk_sentence(chunker, words, tags), first);
  EXPECT_EQ(chunker.cache.size(), 1u);
  Tags changed = tags;
  // The words stay the same and just the tag of "kicked" changes, which is enough for a second
  // entry.
  changed[2] = UPOS::NOUN;
  cached_chunk_sentence(chunker, words, changed);
  EXPECT_EQ(chunker.cache.size(), 2u);
}

TEST(CachedChunker, EachThreadHasItsOwnCacheOverOneNetwork) {
  auto mine = thread_chunker();
  EXPECT_EQ(thread_chunker().get(), mine.get());
  std::shared_ptr<CachedNpChunker> theirs;
  // The pointer lives outside the thread, so the other chunker outlasts it and the two addresses
  // are compared while both objects exist; the join must come before this thread reads theirs.
  std::thread([&] {
    theirs = thread_chunker();
    cached_chunk_sentence(*theirs, {"A", "dog", "."}, {UPOS::DET, UPOS::NOUN, UPOS::PUNCT});
  }).join();
  ASSERT_TRUE(theirs);
  EXPECT_NE(theirs.get(), mine.get());
  EXPECT_EQ(theirs->chunker.get(), mine->chunker.get());  // the network is parsed once
  EXPECT_FALSE(mine->cache.contains(chunk_cache_key({"A", "dog", "."}, {UPOS::DET, UPOS::NOUN, UPOS::PUNCT})));
}

}  // namespace
