/*
 * Holds the queued links in one vector under a mutex and swaps it out whole, so no link is lost or
 * delivered twice.
 */
#include "lib/commands/open_urls.h"

#include <mutex>

namespace mq {
namespace {
std::mutex queue_mutex;
std::vector<std::string>& queue() {
  static std::vector<std::string> q;
  return q;
}
}  // namespace

void queue_open_url(std::string url) {
  std::lock_guard lock(queue_mutex);
  queue().push_back(std::move(url));
}

std::vector<std::string> take_open_urls() {
  std::lock_guard lock(queue_mutex);
  std::vector<std::string> out;
  out.swap(queue());
  return out;
}

}  // namespace mq
