#pragma once
// A loopback stand-in for the AI providers (tests/native/support/
// mock_ai_server.py, Python's standard library only): answers from a route
// table the test can change at any time and records every request. With a
// `TestCa` it speaks TLS with a certificate for api.one.test, api.two.test,
// localhost and 127.0.0.1 signed by a certificate authority made for this run.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mq::testing {

// A per-run certificate authority and one server certificate, by the openssl CLI.
struct TestCa {
  explicit TestCa(const std::filesystem::path& dir);
  std::filesystem::path ca_file, cert_file, key_file;
};

class MockAiServer {
 public:
  MockAiServer(const std::filesystem::path& dir, nlohmann::json routes, const TestCa* tls = nullptr);
  ~MockAiServer();
  MockAiServer(const MockAiServer&) = delete;
  MockAiServer& operator=(const MockAiServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "") const;
  void set_routes(const nlohmann::json& routes);
  // Every request so far (and "closed" events), oldest first.
  std::vector<nlohmann::json> requests() const;
  // Waits (bounded) until `ready` holds for the records; false on time-out.
  bool wait_for(const std::function<bool(const std::vector<nlohmann::json>&)>& ready,
                std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  std::filesystem::path routes_, log_;
  int pid_ = -1;
  int port_ = 0;
  bool tls_ = false;
};

}  // namespace mq::testing
