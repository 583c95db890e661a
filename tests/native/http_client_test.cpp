// The HTTP client under its runtime's shutdown: its exchanges end at once,
// whatever their timeout, and it starts none after.
#include "lib/base/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/runtime.h"

namespace {

using namespace std::chrono_literals;

// Waits here only catch a hang; slowness under load or a sanitizer is no fault.
constexpr auto kHangLimit = 180s;

// A loopback port whose connections are queued and never answered: an
// exchange with it waits until its timeout.
struct SilentServer {
  int fd = -1;
  int port = 0;
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      ADD_FAILURE() << "no loopback port";
    port = ntohs(addr.sin_port);
  }
  ~SilentServer() {
    for (int c : accepted) ::close(c);
    ::close(fd);
  }
  // Takes the next connection, so the exchange on it is under way.
  bool accept_one() {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kHangLimit).count())) != 1) return false;
    accepted.push_back(::accept(fd, nullptr, nullptr));
    return accepted.back() >= 0;
  }
  std::vector<int> accepted;
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

std::future<mq::HttpResponse> start(mq::HttpClient& client, const std::string& url) {
  auto answer = std::make_shared<std::promise<mq::HttpResponse>>();
  mq::HttpRequest request;
  request.post = false;
  request.url = url;
  client.start(std::move(request), [answer](mq::HttpResponse r) { answer->set_value(std::move(r)); });
  return answer->get_future();
}

TEST(HttpClient, ARuntimeShutdownEndsItsExchangesAtOnceAndStartsNoneAfter) {
  SilentServer server;
  mq::Runtime runtime;
  mq::HttpClientSettings settings;
  settings.total_timeout = std::chrono::hours(1);
  settings.runtime = &runtime;
  auto built = mq::HttpClient::build(std::move(settings));
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<mq::HttpClient>>(built)) << std::get<std::string>(built);
  mq::HttpClient& client = *std::get<std::unique_ptr<mq::HttpClient>>(built);
  std::future<mq::HttpResponse> pending = start(client, server.url());
  std::future<mq::HttpResponse> second = start(client, server.url());
  ASSERT_TRUE(server.accept_one());
  ASSERT_TRUE(server.accept_one());
  std::future<mq::HttpResponse> unstarted = start(client, server.url());
  auto stopped = std::async(std::launch::async, [&] { runtime.shutdown(); });
  ASSERT_EQ(stopped.wait_for(kHangLimit), std::future_status::ready);
  for (std::future<mq::HttpResponse>* f : {&pending, &second, &unstarted}) {
    ASSERT_EQ(f->wait_for(kHangLimit), std::future_status::ready);
    const mq::HttpResponse r = f->get();
    EXPECT_EQ(r.outcome, mq::HttpResponse::Outcome::Broken);
    EXPECT_EQ(r.error, "The exchange was cancelled because the app is closing.");
  }
  std::future<mq::HttpResponse> after = start(client, server.url());
  ASSERT_EQ(after.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(after.get().outcome, mq::HttpResponse::Outcome::Broken);
  // A client cannot be built on a runtime that has shut down.
  mq::HttpClientSettings late;
  late.total_timeout = 1s;
  late.runtime = &runtime;
  EXPECT_TRUE(std::holds_alternative<std::string>(mq::HttpClient::build(std::move(late))));
}

}  // namespace
