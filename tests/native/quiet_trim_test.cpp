// The quiet-time trim: when it runs after grammar checks, and that a
// runtime's shutdown is not held up by its wait.
#include "grammar/quiet_trim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "lib/base/runtime.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits here only catch a hang; slowness under load or a sanitizer is no fault.
constexpr auto kHangLimit = 180s;

// Counts the trims and keeps when each ran.
struct Trims {
  std::mutex mutex;
  std::vector<Clock::time_point> at;
  std::function<void()> recorder() {
    return [this] {
      std::lock_guard lock(mutex);
      at.push_back(Clock::now());
    };
  }
  size_t count() {
    std::lock_guard lock(mutex);
    return at.size();
  }
  bool wait_for_count(size_t n) {
    const auto until = Clock::now() + kHangLimit;
    while (count() < n)
      if (Clock::now() > until)
        return false;
      else
        std::this_thread::sleep_for(5ms);
    return true;
  }
};

TEST(QuietTrim, RunsOnceAQuietSpellHasPassedSinceTheLastCheckAndNeverDuringOne) {
  Trims trims;
  mq::QuietTrim trim(200ms, trims.recorder());
  mq::Runtime runtime;
  trim.check_started();
  trim.check_finished(runtime);
  // A check that starts within the spell and runs past it holds the trim off.
  trim.check_started();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(trims.count(), 0u);
  // Read before the call: read after it, a thread put off by load would
  // date the end later than the spell really began.
  const Clock::time_point last_finished = Clock::now();
  trim.check_finished(runtime);
  ASSERT_TRUE(trims.wait_for_count(1));
  EXPECT_GE(trims.at[0] + 1ms, last_finished + 200ms);
  // Once trimmed, the next check's end starts another spell.
  trim.check_started();
  trim.check_finished(runtime);
  ASSERT_TRUE(trims.wait_for_count(2));
  runtime.shutdown();
  EXPECT_EQ(trims.count(), 2u);
}

TEST(QuietTrim, AShutdownDuringThePendingWaitEndsItWithoutTrimming) {
  Trims trims;
  mq::QuietTrim trim(1h, trims.recorder());
  mq::Runtime runtime;
  trim.check_started();
  trim.check_finished(runtime);
  auto stopped = std::async(std::launch::async, [&] { runtime.shutdown(); });
  ASSERT_EQ(stopped.wait_for(kHangLimit), std::future_status::ready);
  EXPECT_EQ(trims.count(), 0u);
}

// A wait its runtime's shutdown ended leaves none behind: the checks of
// another runtime are trimmed after as before.
TEST(QuietTrim, AfterAShutdownEndedTheWaitTheNextCheckIsTrimmed) {
  Trims trims;
  mq::QuietTrim trim(300ms, trims.recorder());
  size_t before = 0;
  {
    mq::Runtime runtime;
    trim.check_started();
    trim.check_finished(runtime);
    runtime.shutdown();
    before = trims.count();  // 0 unless the shutdown took the whole spell
  }
  mq::Runtime runtime;
  trim.check_started();
  trim.check_finished(runtime);
  ASSERT_TRUE(trims.wait_for_count(before + 1));
}

}  // namespace
