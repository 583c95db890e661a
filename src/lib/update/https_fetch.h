#pragma once
// One HTTPS GET for the updater, on the app's HTTP client: TLS verified against the system trust store,
// no redirects, no proxy, bounded time and size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mq::update {

struct FetchOptions {
  std::size_t max_bytes = 0;
  long timeout_seconds = 60;
  // An extra certificate authority file. Left empty by the app; only tests
  // set it, to reach a loopback server whose certificate they made.
  std::string extra_ca_file;
};

// The body of a 200 answer; throws one sentence otherwise.
std::vector<std::uint8_t> https_get(const std::string& url, const FetchOptions& options);

}  // namespace mq::update
