// The command arguments' fuzz target over its committed corpus.
#include <gtest/gtest.h>

#include "fuzz/command_arguments_fuzz.cpp"
#include "fuzz/corpus_replay.h"

namespace {

TEST(CommandArgumentsFuzzReplay, CorpusAndItsMutationsAlwaysReply) {
  expect_corpus_replays("command_arguments", LLVMFuzzerTestOneInput);
}

}  // namespace
