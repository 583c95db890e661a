/*
 * Gives the wall-clock time, which a test build can hold at a fixed instant. A value from
 * set_test_clock wins over the environment's, and without either the system clock answers; the
 * nanosecond and millisecond readers both go through current_time.
 */
#include "lib/base/clock.h"

#include <atomic>
#include <cstdlib>

namespace mq {

#ifdef MQ_TEST_SEAMS
namespace {
// Stands for "no fixed time", so this one value cannot itself be used as a test time.
constexpr std::int64_t kNoTestClock = INT64_MIN;
std::atomic<std::int64_t> test_clock_ns{kNoTestClock};

std::int64_t environment_clock() {
  // Read once, on first need; later changes of the variable go unseen.
  static const std::int64_t value = [] {
    const char* text = std::getenv("MOSSQUILL_TEST_CLOCK_NS");
    if (!text || !*text) return kNoTestClock;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    // The whole text must be a number: 12x counts as unset.
    return end && *end == '\0' ? static_cast<std::int64_t>(v) : kNoTestClock;
  }();
  return value;
}
}  // namespace

void set_test_clock(std::optional<std::int64_t> ns) { test_clock_ns = ns ? *ns : kNoTestClock; }
#endif

std::chrono::system_clock::time_point current_time() {
#ifdef MQ_TEST_SEAMS
  std::int64_t fixed = test_clock_ns.load();
  if (fixed == kNoTestClock) fixed = environment_clock();
  if (fixed != kNoTestClock) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(fixed)));
  }
#endif
  return std::chrono::system_clock::now();
}

std::int64_t current_time_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(current_time().time_since_epoch()).count();
}

std::int64_t current_time_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(current_time().time_since_epoch()).count();
}

}  // namespace mq
