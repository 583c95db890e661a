#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <utility>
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

// Waits until `ready()` holds; false if it still does not after a time
// no honest run comes near.
template <class Ready>
bool eventually(Ready ready) {
  const auto limit = std::chrono::steady_clock::now() + 30s;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

// A writer waits only for the holder it found; a steady stream of new readers
// that keeps the read side busy at every moment must not delay it further.
TEST(UpdateLock, StreamOfReadersCannotStarveAWaitingWriter) {
  constexpr int kReaders = 4;
  mq::UpdateLock lock;
  std::atomic<bool> stop{false};
  std::atomic<bool> writer_done{false};
  std::atomic<int> granted_after_writer{0};
  std::atomic<int> granted{0};  // readers granted a guard at least once
  std::atomic<int> refused{0};  // readers refused at least once after the writer

  auto first_holder = std::make_unique<mq::MutationGuard>(lock.acquire_guard());

  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&] {
      bool was_granted = false, was_refused = false;
      while (!stop) {
        try {
          mq::MutationGuard g = lock.acquire_guard();
          if (writer_done) ++granted_after_writer;
          if (!std::exchange(was_granted, true)) ++granted;
          std::this_thread::sleep_for(2ms);  // the work under the guard: the readers' holds overlap
        } catch (const std::runtime_error&) {
          if (writer_done && !std::exchange(was_refused, true)) ++refused;
          std::this_thread::yield();
        }
      }
    });
  }
  EXPECT_TRUE(eventually([&] { return granted == kReaders; })) << "the readers never all ran";

  auto writer = std::async(std::launch::async, [&] {
    lock.set_installing(true);
    writer_done = true;
  });
  EXPECT_TRUE(eventually([&] { return lock.writer_waiting_for_test(); })) << "the writer never queued";
  EXPECT_FALSE(writer_done) << "the writer must wait for the holder";
  first_holder.reset();  // the holder it found finishes

  EXPECT_EQ(writer.wait_for(30s), std::future_status::ready) << "readers starved the writer";
  EXPECT_TRUE(eventually([&] { return refused == kReaders; })) << "a reader was never refused after the writer";
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(granted_after_writer, 0) << "a guard was granted after the flag was raised";
}

TEST(UpdateLockCommands, BeginWaitsForRunningHolderThenMutationsAreLocked) {
  mq::testing::CommandHarness h;
  auto holder = std::make_unique<mq::MutationGuard>(mq::acquire_mutation_guard());
  auto begin = std::async(std::launch::async, [&] { return h.outcome("begin_update_lock"); });
  EXPECT_TRUE(eventually([] { return mq::process_update_lock().writer_waiting_for_test(); }));
  EXPECT_EQ(begin.wait_for(0ms), std::future_status::timeout) << "begin must wait for the running holder";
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
