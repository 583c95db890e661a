#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "native/support/command_harness.h"
#include "update_lock/update_lock.h"

namespace {

using namespace std::chrono_literals;

TEST(UpdateLock, RefusesGuardsWhileInstallingAndReopens) {
  mq::UpdateLock lock;
  {
    mq::MutationGuard g = lock.acquire_guard();
    EXPECT_TRUE(g.held());
  }
  lock.set_installing(true);
  try {
    lock.acquire_guard();
    FAIL() << "a guard was granted while installing";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "locked");
  }
  lock.set_installing(true);   // a flag, not a count:
  lock.set_installing(false);  // one end undoes two begins
  EXPECT_TRUE(lock.acquire_guard().held());
  lock.set_installing(false);  // ending while open changes nothing
  EXPECT_FALSE(lock.installing_for_test());
}

TEST(UpdateLock, GuardIsReleasedWhenItsHolderThrows) {
  mq::UpdateLock lock;
  try {
    mq::MutationGuard g = lock.acquire_guard();
    throw std::runtime_error("the work failed");
  } catch (const std::runtime_error&) {
  }
  auto writer = std::async(std::launch::async, [&] { lock.set_installing(true); });
  EXPECT_EQ(writer.wait_for(2s), std::future_status::ready);
}

TEST(UpdateLock, MovedGuardsReleaseOnce) {
  mq::UpdateLock lock;
  mq::MutationGuard a = lock.acquire_guard();
  mq::MutationGuard b = std::move(a);
  EXPECT_FALSE(a.held());
  EXPECT_TRUE(b.held());
  b.release();
  auto writer = std::async(std::launch::async, [&] { lock.set_installing(true); });
  EXPECT_EQ(writer.wait_for(2s), std::future_status::ready);
}

// A writer waits only for the holder it found; a steady stream of new readers
// that keeps the read side busy at every moment must not delay it further.
TEST(UpdateLock, StreamOfReadersCannotStarveAWaitingWriter) {
  mq::UpdateLock lock;
  std::atomic<bool> stop{false};
  std::atomic<bool> writer_done{false};
  std::atomic<int> granted_after_writer{0};

  auto first_holder = std::make_unique<mq::MutationGuard>(lock.acquire_guard());

  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        try {
          mq::MutationGuard g = lock.acquire_guard();
          if (writer_done) ++granted_after_writer;
          std::this_thread::sleep_for(2ms);
        } catch (const std::runtime_error&) {
          std::this_thread::sleep_for(1ms);
        }
      }
    });
  }
  std::this_thread::sleep_for(20ms);  // the readers overlap one another now

  auto writer = std::async(std::launch::async, [&] {
    lock.set_installing(true);
    writer_done = true;
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(writer.wait_for(0ms), std::future_status::timeout) << "the writer must wait for the holder";
  first_holder.reset();  // the holder it found finishes

  EXPECT_EQ(writer.wait_for(2s), std::future_status::ready) << "readers starved the writer";
  std::this_thread::sleep_for(20ms);
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(granted_after_writer, 0) << "a guard was granted after the flag was raised";
}

TEST(UpdateLockCommands, BeginWaitsForRunningHolderThenMutationsAreLocked) {
  mq::testing::CommandHarness h;
  auto holder = std::make_unique<mq::MutationGuard>(mq::acquire_mutation_guard());
  auto begin = std::async(std::launch::async, [&] { return h.outcome("begin_update_lock"); });
  EXPECT_EQ(begin.wait_for(100ms), std::future_status::timeout);
  holder.reset();
  ASSERT_EQ(begin.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(begin.get(), "OK null");

  EXPECT_THROW(mq::acquire_mutation_guard(), std::runtime_error);
  // Reading commands are untouched.
  EXPECT_EQ(h.outcome("take_open_urls"), "OK []");
  // The settings export shows its dialog, then refuses.
  h.shell.script_save_dialog("/tmp/mossquill-locked-export.json");
  EXPECT_EQ(h.outcome("export_settings", "{\"content\":\"{}\"}"), "ERR \"locked\"");
  EXPECT_FALSE(std::filesystem::exists("/tmp/mossquill-locked-export.json"));

  EXPECT_EQ(h.outcome("begin_update_lock"), "OK null");
  EXPECT_EQ(h.outcome("end_update_lock"), "OK null");
  EXPECT_TRUE(mq::acquire_mutation_guard().held());
  EXPECT_EQ(h.outcome("end_update_lock"), "OK null");
  EXPECT_TRUE(mq::acquire_mutation_guard().held());
}

}  // namespace
