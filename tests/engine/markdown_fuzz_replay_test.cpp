// The Markdown front end's fuzz target over its committed corpus.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
#include "fuzz/markdown_front_end_fuzz.cpp"

namespace {

TEST(MarkdownFuzzReplay, CorpusAndItsMutationsNeverCrash) { expect_corpus_replays("markdown", LLVMFuzzerTestOneInput); }

}  // namespace
