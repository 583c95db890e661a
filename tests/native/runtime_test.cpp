#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "lib/base/runtime.h"

namespace {

using namespace std::chrono_literals;

// Waits here only catch a hang; slowness under load or a sanitizer is no fault.
constexpr auto kHangLimit = 180s;

TEST(Runtime, RunBlockingGivesTheResultOrRethrows) {
  mq::Runtime runtime;
  std::promise<int> result;
  runtime.spawn([&] { result.set_value(runtime.run_blocking([] { return 41 + 1; })); });
  EXPECT_EQ(result.get_future().get(), 42);

  std::promise<std::string> error;
  runtime.spawn([&] {
    try {
      runtime.run_blocking([]() -> int { throw std::runtime_error("The disk is full."); });
      error.set_value("no exception");
    } catch (const std::exception& e) {
      error.set_value(e.what());
    }
  });
  EXPECT_EQ(error.get_future().get(), "The disk is full.");
}

// Far more tasks than cores all wait for one another: the pools must grow
// rather than let waiting tasks hold every thread.
TEST(Runtime, WaitingTasksDoNotStarveOthers) {
  mq::Runtime runtime;
  constexpr int kTasks = 48;
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  std::atomic<int> finished{0};
  std::promise<void> all;
  for (int i = 0; i < kTasks; ++i) {
    runtime.spawn([&] {
      runtime.run_blocking([&] {
        std::unique_lock lock(m);
        ++arrived;
        cv.notify_all();
        // Bounded so starved pools still end the test, with `arrived` short.
        cv.wait_for(lock, 60s, [&] { return arrived == kTasks; });
      });
      if (++finished == kTasks) all.set_value();
    });
  }
  ASSERT_EQ(all.get_future().wait_for(kHangLimit), std::future_status::ready);
  EXPECT_EQ(arrived, kTasks);
}

// A fork copies the pools as they are, their threads gone; work given to
// them in the child runs on threads of its own.
TEST(Runtime, WorkGivenInAForkedChildRuns) {
  mq::Runtime runtime;
  // Both pools have threads, idle or just going idle, when the process forks.
  std::promise<void> spawned;
  runtime.spawn([&] { spawned.set_value(); });
  spawned.get_future().get();
  EXPECT_EQ(runtime.run_blocking([] { return 1; }), 1);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(std::chrono::seconds(kHangLimit).count());  // a child that hangs is ended, and fails
    std::promise<int> task;
    runtime.spawn([&] { task.set_value(runtime.run_blocking([] { return 2; })); });
    _exit(task.get_future().get() == 2 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(Runtime, AfterShutdownWorkIsRefused) {
  mq::Runtime runtime;
  std::atomic<bool> ran{false};
  EXPECT_TRUE(runtime.spawn([&] { ran = true; }));
  runtime.shutdown();  // queued work still runs
  EXPECT_TRUE(ran);
  EXPECT_FALSE(runtime.spawn([] {}));
  EXPECT_THROW(runtime.run_blocking([] { return 1; }), mq::RuntimeShutdown);
}

// Work that waits for ever unless stopped, on either pool, ends on the stop
// token, which shutdown requests before it waits for the pools.
TEST(Runtime, ShutdownStopsLongLivedWorkWatchingItsToken) {
  mq::Runtime runtime;
  std::atomic<int> ended{0};
  const auto wait_for_stop = [&runtime, &ended] {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, runtime.stop_token(), [] { return false; });
    ++ended;
  };
  ASSERT_TRUE(runtime.spawn(wait_for_stop));
  ASSERT_TRUE(runtime.post_blocking(wait_for_stop));
  EXPECT_FALSE(runtime.stop_token().stop_requested());
  auto stopped = std::async(std::launch::async, [&] { runtime.shutdown(); });
  ASSERT_EQ(stopped.wait_for(kHangLimit), std::future_status::ready);
  EXPECT_EQ(ended, 2);
}

TEST(Runtime, AnEscapingExceptionDoesNotKillTheWorker) {
  mq::Runtime runtime;
  runtime.spawn([] { throw std::runtime_error("lost"); });
  std::promise<void> next;
  runtime.spawn([&] { next.set_value(); });
  EXPECT_EQ(next.get_future().wait_for(kHangLimit), std::future_status::ready);
}

}  // namespace
