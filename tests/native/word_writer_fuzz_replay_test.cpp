// The Word writer's fuzz target over the Markdown corpus.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
#include "fuzz/word_writer_fuzz.cpp"

namespace {

TEST(WordWriterFuzzReplay, CorpusAndItsMutationsAlwaysGiveAPackage) {
  expect_corpus_replays("markdown", LLVMFuzzerTestOneInput);
}

}  // namespace
