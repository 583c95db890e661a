// The AI request reader's fuzz target over its committed corpus.
#include <gtest/gtest.h>

#include "fuzz/ai_request_reader_fuzz.cpp"
#include "fuzz/corpus_replay.h"

namespace {

TEST(AiRequestReaderFuzzReplay, CorpusAndItsMutationsAlwaysEndWell) {
  expect_corpus_replays("ai_request", LLVMFuzzerTestOneInput);
}

}  // namespace
