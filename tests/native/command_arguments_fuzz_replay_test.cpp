// The command arguments' fuzz target over its committed corpus.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

// The target's entry point under a name of its own: the area's other
// replays link into the same test binary.
#define LLVMFuzzerTestOneInput command_arguments_fuzz_input
#include "fuzz/command_arguments_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#include "fuzz/corpus_replay.h"

namespace {

TEST(CommandArgumentsFuzzReplay, CorpusAndItsMutationsAlwaysReply) {
  expect_corpus_replays("command_arguments", command_arguments_fuzz_input);
}

// Every command has an input that passes all its readers and is stopped by
// the probe: so each wrapper marks the end of its arguments, and the replay
// reaches every command's readers.
TEST(CommandArgumentsFuzzReplay, EveryCommandReadsItsArgumentsToTheEnd) {
  std::set<std::string> read_through;
  for (const std::string& input : read_corpus(std::string(MQ_SOURCE_DIR) + "/tests/fuzz/corpus/command_arguments")) {
    if (input.empty()) continue;
    const mq::CommandEntry* entry = nullptr;
    const auto outcome =
        command_arguments_fuzz::run_input(reinterpret_cast<const uint8_t*>(input.data()), input.size(), &entry);
    if (outcome == command_arguments_fuzz::Outcome::ArgumentsRead) read_through.insert(entry->name);
  }
  for (const mq::CommandEntry& entry : mq::command_table()) EXPECT_TRUE(read_through.count(entry.name)) << entry.name;
}

// Each input's first line names a command of the table (a renamed command
// would otherwise leave its inputs reaching nothing), and a line naming none
// is skipped, not run.
TEST(CommandArgumentsFuzzReplay, EveryInputNamesACommand) {
  for (const std::string& input : read_corpus(std::string(MQ_SOURCE_DIR) + "/tests/fuzz/corpus/command_arguments"))
    EXPECT_NE(command_arguments_fuzz::run_input(reinterpret_cast<const uint8_t*>(input.data()), input.size()),
              command_arguments_fuzz::Outcome::NoCommand)
        << input.substr(0, input.find('\n'));
  for (const std::string input : {"no_such_command\n{}", "load_file", "Load_file\n{}", "load_file bytes", "\n{}"})
    EXPECT_EQ(command_arguments_fuzz::run_input(reinterpret_cast<const uint8_t*>(input.data()), input.size()),
              command_arguments_fuzz::Outcome::NoCommand)
        << input;
  const std::string body = "save_asset bytes\nPNG";
  const mq::CommandEntry* entry = nullptr;
  EXPECT_EQ(command_arguments_fuzz::run_input(reinterpret_cast<const uint8_t*>(body.data()), body.size(), &entry),
            command_arguments_fuzz::Outcome::ArgumentsRead);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name, "save_asset");
}

// Without a probe the mark does nothing; with one it stops the wrapper.
TEST(CommandArgumentsFuzzReplay, TheProbeStopsOnlyWhileItLives) {
  const nlohmann::json payload = nlohmann::json::object();
  const mq::Arguments args{"x", &payload, false};
  EXPECT_NO_THROW(mq::arguments_read(args));
  {
    const mq::ArgumentProbe probe;
    EXPECT_THROW(mq::arguments_read(args), mq::ArgumentsRead);
  }
  EXPECT_NO_THROW(mq::arguments_read(args));
}

}  // namespace
