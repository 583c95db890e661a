#pragma once
// The app's one HTTP client (the AI's exchanges, the updater's downloads): a
// libcurl multi handle driven by one job on the runtime's blocking pool, so
// every exchange waits on the network without holding a thread of its own,
// an exchange can be dropped at any moment (its connection closes at once),
// and connections with their TLS state are kept for reuse. When the
// runtime's shutdown begins, every open exchange ends at once (Broken), and
// so does every one started after.
//
// Settings of every exchange: TLS verified against the system's trust store
// (or only the request's `ca_file`), the client's schemes only, redirects
// never followed, no proxy (neither a configured one nor the environment's),
// one total timeout for connecting, sending and reading.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mq {

class Runtime;

struct HttpRequest {
  bool post = true;  // POST with `body`, else GET
  std::string url;
  std::vector<std::string> headers;  // "name: value"
  std::string body;
  std::size_t body_limit = 0;  // answer bytes kept at most
  // Where the answer's bytes go as they arrive, on the client's thread;
  // none: into the response's body.
  std::function<void(std::string_view)> body_sink;
  // Plain http is for this computer only: the connected peer must be a
  // loopback address, checked on the connection itself.
  bool require_loopback_peer = false;
  // A 401 or 403 answer's body is not read (a probe only needs the status).
  bool skip_refusal_body = false;

  // Set by tests only, to reach their own loopback servers: the one trusted
  // authority, libcurl's "host:port:addr:port" redirections of a connection
  // (the URL's name and certificate check stay), and connected addresses the
  // loopback check treats as another computer's.
  std::string ca_file;
  std::vector<std::string> connect_to;
  std::vector<std::string> remote_peers;
};

struct HttpResponse {
  enum class Outcome { Answered, TimedOut, ConnectFailed, Broken };
  Outcome outcome = Outcome::Broken;
  long status = 0;
  std::string body;
  bool past_limit = false;  // announced or found longer than the limit
  std::string error;        // the library's sentence when not Answered
};

struct HttpClientSettings {
  std::chrono::milliseconds total_timeout{0};
  std::chrono::milliseconds connect_timeout{0};  // zero: the total timeout
  std::string user_agent = "mossquill/0.2.0";
  std::string protocols = "http,https";  // libcurl's list of the allowed schemes
  Runtime* runtime = nullptr;            // whose pool drives the client; none: Runtime::shared()
};

class HttpClient {
 public:
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The client, or the library's error text.
  static std::variant<std::unique_ptr<HttpClient>, std::string> build(HttpClientSettings settings);
  static std::variant<std::unique_ptr<HttpClient>, std::string> build(std::chrono::milliseconds total_timeout);

  using Done = std::function<void(HttpResponse)>;
  // Starts the exchange; `done` runs once, on the client's pool thread (on
  // this one when the runtime has shut down), unless the exchange is aborted
  // first.
  std::uint64_t start(HttpRequest request, Done done);
  // Drops the exchange wherever it stands and closes its connection.
  void abort(std::uint64_t id);
  // Runs one exchange and waits for its end.
  HttpResponse fetch(HttpRequest request);

 private:
  struct Impl;
  explicit HttpClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Whether a numeric address ("127.0.0.5", "::1", "::ffff:127.0.0.1") is a loopback address.
bool is_loopback_address(const std::string& ip);

// Drops from the process the pages of the libraries only this client and the
// digests use (libcurl, TLS and cryptography, with what they bring and no
// other part of the app or WebKit loads): the app touches them for the update
// check, a download, an AI exchange or a digest now and then, and they stayed
// resident for its whole life, some 6 MiB that nothing between those uses
// reads. What still runs of them comes back from the file, unchanged.
void release_http_library_pages();

}  // namespace mq
