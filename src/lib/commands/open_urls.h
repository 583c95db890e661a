#pragma once
// The process-wide queue of links the system asked this program to open.
// Nothing on this platform adds to it; the page drains it at start.

#include <string>
#include <vector>

namespace mq {

void queue_open_url(std::string url);
// Every queued URL, oldest first; the queue is empty afterwards.
std::vector<std::string> take_open_urls();

}  // namespace mq
