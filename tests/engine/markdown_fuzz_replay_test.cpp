// The Markdown front end's fuzz target over its committed corpus.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
// The target's entry point under a name of its own: the area's other
// replays link into the same test binary.
#define LLVMFuzzerTestOneInput markdown_front_end_fuzz_input
#include "fuzz/markdown_front_end_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(MarkdownFuzzReplay, CorpusAndItsMutationsNeverCrash) {
  expect_corpus_replays("markdown", markdown_front_end_fuzz_input);
}

}  // namespace
