/*
 * Builds a TransportTestSeam from environment variables when MQ_TEST_SEAMS is defined, and an
 * empty one otherwise. The variables are read again on each call, and reach_test_servers copies
 * the result into a request, apart from local_ports.
 */
#include "ai_transport/transport_test_seam.h"

#include <cstdlib>
#include <string_view>

namespace mq::ai {

#ifdef MQ_TEST_SEAMS
namespace {

std::vector<std::string> comma_list(const char* name) {
  std::vector<std::string> out;
  const char* value = std::getenv(name);
  if (!value) return out;
  std::string_view rest(value);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    if (auto item = rest.substr(0, comma); !item.empty()) out.emplace_back(item);
    // Without this break, npos + 1 would wrap to 0, remove nothing and loop forever.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

TransportTestSeam transport_test_seam() {
  TransportTestSeam seam;
  if (const char* ca = std::getenv("MOSSQUILL_TEST_AI_CA")) seam.ca_file = ca;
  seam.connect_to = comma_list("MOSSQUILL_TEST_AI_CONNECT_TO");
  seam.remote_peers = comma_list("MOSSQUILL_TEST_AI_REMOTE_PEERS");
  for (const std::string& pair : comma_list("MOSSQUILL_TEST_LOCAL_AI_PORTS")) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const long from = std::strtol(pair.substr(0, eq).c_str(), nullptr, 10);
    const long to = std::strtol(pair.substr(eq + 1).c_str(), nullptr, 10);
    // strtol gives 0 for text without a number, so such a pair is dropped here. The range check
    // must precede the casts, which would cut 65616 down to 80.
    if (from > 0 && from < 65536 && to > 0 && to < 65536)
      seam.local_ports.emplace_back(static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to));
  }
  return seam;
}
#else
TransportTestSeam transport_test_seam() { return {}; }
#endif

// Replaces the three fields even when the seam is empty, so values set on the request earlier are
// lost.
void reach_test_servers(HttpRequest& request) {
  TransportTestSeam seam = transport_test_seam();
  request.ca_file = std::move(seam.ca_file);
  request.connect_to = std::move(seam.connect_to);
  request.remote_peers = std::move(seam.remote_peers);
}

}  // namespace mq::ai
