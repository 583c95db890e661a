// The AI request reader's fuzz target over its committed corpus.
#include <gtest/gtest.h>

// The target's entry point under a name of its own: the area's other
// replays link into the same test binary.
#define LLVMFuzzerTestOneInput ai_request_reader_fuzz_input
#include "fuzz/ai_request_reader_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#include "fuzz/corpus_replay.h"

namespace {

TEST(AiRequestReaderFuzzReplay, CorpusAndItsMutationsAlwaysEndWell) {
  expect_corpus_replays("ai_request", ai_request_reader_fuzz_input);
}

}  // namespace
