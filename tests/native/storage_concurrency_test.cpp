// Several processes writing one folder (two windows, two instances): saves
// against the same revision must give exactly one winner, never a lost save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/storage/data_files.h"
#include "lib/storage/documents.h"
#include "native/support/storage_fixture.h"

using storage_test::ScratchFolder;
namespace fs = std::filesystem;

namespace {

constexpr int kWriters = 8;
constexpr int kRounds = 40;

// One writer process: reads an expected revision per round from its pipe,
// runs the write, answers '1' for a success and '0' for a conflict.
struct Writer {
  pid_t pid = -1;
  int to_child = -1;
  int from_child = -1;
};

using WriteOnce = std::function<bool(int writer, int round, const std::string& expected)>;

Writer start_writer(int index, const WriteOnce& write_once) {
  int down[2], up[2];
  if (::pipe(down) != 0 || ::pipe(up) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(down[1]);
    ::close(up[0]);
    // Later writers inherit earlier ones' pipes, so a writer stops after
    // the last round instead of waiting for an end of file.
    for (int round = 0; round < kRounds; ++round) {
      char revision[65] = {};
      std::size_t got = 0;
      while (got < 64) {
        const ssize_t n = ::read(down[0], revision + got, 64 - got);
        if (n <= 0) _exit(0);
        got += static_cast<std::size_t>(n);
      }
      char answer = '0';
      try {
        answer = write_once(index, round, std::string(revision, 64)) ? '1' : '0';
      } catch (...) {
        answer = 'e';
      }
      if (::write(up[1], &answer, 1) != 1) _exit(2);
    }
    _exit(0);
  }
  ::close(down[0]);
  ::close(up[1]);
  return Writer{pid, down[1], up[0]};
}

// Runs the rounds; current() gives the revision every writer is handed.
std::vector<int> run_rounds(const WriteOnce& write_once, const std::function<std::string()>& current) {
  std::vector<Writer> writers;
  for (int i = 0; i < kWriters; ++i) writers.push_back(start_writer(i, write_once));
  std::vector<int> winners;
  for (int round = 0; round < kRounds; ++round) {
    const std::string expected = current();
    for (const Writer& w : writers)
      if (::write(w.to_child, expected.data(), expected.size()) != static_cast<ssize_t>(expected.size()))
        ADD_FAILURE() << "writer gone";
    int successes = 0;
    for (const Writer& w : writers) {
      char answer = 0;
      if (::read(w.from_child, &answer, 1) != 1) ADD_FAILURE() << "writer gave no answer";
      EXPECT_NE(answer, 'e') << "round " << round;
      if (answer == '1') ++successes;
    }
    winners.push_back(successes);
  }
  for (const Writer& w : writers) {
    ::close(w.to_child);
    ::close(w.from_child);
    ::waitpid(w.pid, nullptr, 0);
  }
  return winners;
}

}  // namespace

TEST(StorageConcurrency, OneSaveWinsPerRevisionAcrossProcesses) {
  ScratchFolder folder;
  const std::string dir = folder.str();
  mq::storage::save_file(dir, "shared.md", "start");
  const auto winners = run_rounds(
      [&](int writer, int round, const std::string& expected) {
        const std::string text = "writer " + std::to_string(writer) + " round " + std::to_string(round);
        return mq::storage::save_file_with_revision(dir, "shared.md", text, expected, false).saved;
      },
      [&] { return mq::storage::load_file_with_revision(dir, "shared.md").revision; });
  EXPECT_EQ(winners, std::vector<int>(kRounds, 1));
  const auto fsck = storage_test::git(folder.path(), "fsck --strict --no-dangling");
  EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST(StorageConcurrency, OneDataFileWriteWinsPerRevisionAcrossProcesses) {
  ScratchFolder folder;
  const std::string dir = folder.str();
  mq::storage::write_workspace_data(dir, "dictionary.json", "[]", std::nullopt);
  const auto winners = run_rounds(
      [&](int writer, int round, const std::string& expected) {
        const std::string text = "[\"w" + std::to_string(writer) + "r" + std::to_string(round) + "\"]";
        return !mq::storage::write_workspace_data(dir, "dictionary.json", text, expected).conflict;
      },
      [&] { return *mq::storage::read_workspace_data(dir, "dictionary.json").revision; });
  EXPECT_EQ(winners, std::vector<int>(kRounds, 1));
}
