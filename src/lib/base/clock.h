#pragma once
// The wall clock, behind a seam. The tests' build (MQ_TEST_SEAMS) honours
// MOSSQUILL_TEST_CLOCK_NS (nanoseconds since 1970) and `set_test_clock`;
// the app always reads the system clock.

#include <chrono>
#include <cstdint>
#include <optional>

namespace mq {

std::chrono::system_clock::time_point current_time();
std::int64_t current_time_ns();  // nanoseconds since 1970
std::int64_t current_time_ms();  // milliseconds since 1970

#ifdef MQ_TEST_SEAMS
// Fixes the clock (nothing: back to the system clock).
void set_test_clock(std::optional<std::int64_t> ns_since_epoch);
#endif

}  // namespace mq
