// Saves killed with SIGKILL at random points must leave every document
// whole (its old or its new content) and the history repository valid.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/storage/documents.h"
#include "native/support/storage_fixture.h"

using storage_test::git;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;

namespace {

constexpr int kDocuments = 4;

// "doc D version V bytes N\n", filler, "END\n": a partial write is detectable.
std::string document_text(int doc, int version) {
  const std::size_t filler = 2000 + static_cast<std::size_t>((version * 7919 + doc * 104729) % 60000);
  std::string body(filler, static_cast<char>('a' + (version + doc) % 26));
  std::string text = "doc " + std::to_string(doc) + " version " + std::to_string(version) + " bytes " +
                     std::to_string(filler) + "\n" + body + "END\n";
  return text;
}

bool is_whole(const std::string& text, int doc) {
  const std::string prefix = "doc " + std::to_string(doc) + " version ";
  if (text.rfind(prefix, 0) != 0) return false;
  const int version = std::stoi(text.substr(prefix.size()));
  return text == document_text(doc, version);
}

// The child: saves versions round-robin, reporting each finished save.
[[noreturn]] void run_saver(const std::string& dir, int first_version, int report_fd) {
  for (int version = first_version;; ++version) {
    const int doc = version % kDocuments;
    mq::storage::save_file_with_revision(dir, "doc" + std::to_string(doc) + ".md", document_text(doc, version),
                                         std::nullopt, true);
    const char tick = 1;
    if (::write(report_fd, &tick, 1) != 1) _exit(3);
  }
}

}  // namespace

TEST(StorageCrash, KilledSavesNeverLeavePartialDocuments) {
  ScratchFolder folder;
  std::mt19937 random(12345);
  const auto started = std::chrono::steady_clock::now();
  int saves = 0;
  int kills = 0;
  int next_version = 0;
  // About ten seconds of saves; on a loaded machine longer, until there were enough kills.
  auto more = [&] {
    const auto elapsed = std::chrono::steady_clock::now() - started;
    if (kills < 20) return elapsed < std::chrono::seconds(60);
    return saves < 1000 && elapsed < std::chrono::seconds(10);
  };
  while (more()) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      run_saver(folder.str(), next_version, fds[1]);
    }
    ::close(fds[1]);
    // Let it finish a few saves, then kill it at a random point of the next.
    const int wanted = 1 + static_cast<int>(random() % 8);
    int finished = 0;
    char buffer[64];
    while (finished < wanted) {
      const ssize_t n = ::read(fds[0], buffer, 1);
      if (n <= 0) break;
      finished += static_cast<int>(n);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) finished += static_cast<int>(n);
    ::close(fds[0]);
    saves += finished;
    next_version += finished + 1;  // the killed save may or may not have landed
    ++kills;

    for (int doc = 0; doc < kDocuments; ++doc) {
      const fs::path path = folder / ("doc" + std::to_string(doc) + ".md");
      if (!fs::exists(path)) continue;
      const std::string text = read_text(path);
      ASSERT_TRUE(is_whole(text, doc)) << "doc" << doc << " is partial after kill " << kills << " (" << text.size()
                                       << " bytes)";
    }
  }
  EXPECT_GE(kills, 20) << "too few kills to mean anything";
  const auto fsck = git(folder.path(), "fsck --strict --no-dangling");
  EXPECT_EQ(fsck.status, 0) << fsck.output;
  // A kill inside a ref update leaves its lock file behind; once it is old
  // enough to be certainly stale, the next commit clears it.
  const fs::path repo = folder / ".mossquill/history.git";
  int locks = 0;
  for (const auto& entry : fs::recursive_directory_iterator(repo)) {
    if (entry.path().extension() != ".lock") continue;
    ++locks;
    const struct timeval old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimes(entry.path().c_str(), old), 0);
  }
  // The history still takes commits after all those crashes.
  const auto outcome = mq::storage::save_file(folder.str(), "after.md", "still recording");
  EXPECT_FALSE(outcome.historyWarning.has_value()) << *outcome.historyWarning;
  for (const auto& entry : fs::recursive_directory_iterator(repo))
    EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
  std::printf("saves: %d, kills: %d, stale locks: %d\n", saves, kills, locks);
}
