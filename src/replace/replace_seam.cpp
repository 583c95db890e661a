// A test may stop a replace between its writes, as a crash would.
#include <csignal>
#include <cstdlib>
#include <string>

#include "replace/pending.h"

namespace mq::replace {

#ifdef MQ_TEST_SEAMS
// MOSSQUILL_TEST_REPLACE_STOP="step:index" kills the process there.
void replace_step_reached(const char* step, std::size_t index) {
  const char* stop = std::getenv("MOSSQUILL_TEST_REPLACE_STOP");
  if (!stop || !*stop) return;
  if (std::string(stop) == std::string(step) + ":" + std::to_string(index)) std::raise(SIGKILL);
}
#else
void replace_step_reached(const char*, std::size_t) {}
#endif

}  // namespace mq::replace
