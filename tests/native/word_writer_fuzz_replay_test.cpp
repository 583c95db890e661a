// The Word writer's fuzz target over the Markdown corpus.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
// The target's entry point under a name of its own: the area's other
// replays link into the same test binary.
#define LLVMFuzzerTestOneInput word_writer_fuzz_input
#include "fuzz/word_writer_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(WordWriterFuzzReplay, CorpusAndItsMutationsAlwaysGiveAPackage) {
  expect_corpus_replays("markdown", word_writer_fuzz_input);
}

}  // namespace
