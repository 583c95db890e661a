#pragma once
// Test builds only (MQ_TEST_SEAMS): what the AI transport and the local
// server detection take from the environment so the tests can reach their
// own loopback servers. The app's build gives nothing here.
//
//   MOSSQUILL_TEST_AI_CA           a PEM file: the only trusted authority
//   MOSSQUILL_TEST_AI_CONNECT_TO   "host:port:127.0.0.1:port2,..." (the URL's
//                                  name and certificate check stay)
//   MOSSQUILL_TEST_LOCAL_AI_PORTS  "11434=p1,1234=p2,8675=p3,8080=p4"
//   MOSSQUILL_TEST_AI_REMOTE_PEERS "127.0.0.1,..." connected addresses the
//                                  plain-http check treats as another
//                                  computer's (a test cannot connect to one)

#include <cstdint>
#include <string>
#include <vector>

#include "lib/base/http_client.h"

namespace mq::ai {

struct TransportTestSeam {
  std::string ca_file;
  std::vector<std::string> connect_to;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> local_ports;  // usual port -> probed port
  std::vector<std::string> remote_peers;
};

TransportTestSeam transport_test_seam();

// The request with the seam's authority, redirections and remote peers.
void reach_test_servers(HttpRequest& request);

}  // namespace mq::ai
