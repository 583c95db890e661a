// Finding AI servers on this computer: the probes, the rows and their order,
// and everything that makes a server absent. The usual ports are mapped to
// the stand-in servers' ports by the tests' build, so nothing on this
// machine's real ports is touched.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "local_ai/local_ai.h"
#include "native/support/command_harness.h"
#include "native/support/mock_ai_server.h"

namespace fs = std::filesystem;
using mq::local_ai::detect_local_servers;
using mq::local_ai::local_servers_json;
using mq::local_ai::parse_model_list;
using mq::testing::MockAiServer;
using nlohmann::json;

namespace {

// A loopback port with nothing listening (bound, then closed).
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which asks the system to choose a free one.
  // getsockname then reads back the number it chose.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class LocalAi : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/mq-local-ai-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    for (int& p : ports_) p = free_port();
    map();
  }
  void TearDown() override {
    ::unsetenv("MOSSQUILL_TEST_LOCAL_AI_PORTS");
    fs::remove_all(dir_);
  }
  // Writes pairs of usual port and replacement port, for example
  // "11434=40001,1234=40002,8675=40003,8080=40004". The index into ports_ fixes which usual port
  // is replaced, so tests must use the same positions.
  void map() {
    const std::string value = "11434=" + std::to_string(ports_[0]) + ",1234=" + std::to_string(ports_[1]) +
                              ",8675=" + std::to_string(ports_[2]) + ",8080=" + std::to_string(ports_[3]);
    ::setenv("MOSSQUILL_TEST_LOCAL_AI_PORTS", value.c_str(), 1);
  }
  // Has no trailing slash and no "/v1"; expectations add the latter for servers whose base URL
  // includes it.
  std::string root(int i) const { return "http://127.0.0.1:" + std::to_string(ports_[i]); }

  fs::path dir_;
  int ports_[4];
};

TEST_F(LocalAi, NothingListeningGivesAnEmptyListQuickly) {
  mq::testing::CommandHarness h;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(h.outcome("detect_local_ai"), "OK []");
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // The limit is shorter than two waits of the length the silent-server test below measures, at
  // least 550 ms each, so refused connections must not be waited out one after another.
  EXPECT_LT(ms, 700) << ms << " ms";
}

TEST_F(LocalAi, ServersAnsweringAreListedInTableOrder) {
  MockAiServer ollama(dir_, {{"GET /api/tags", {{"body", R"({"models":[{"name":"a"},{"name":"b"}]})"}}}});
  MockAiServer lmstudio(dir_, {{"GET /v1/models", {{"body", R"({"data":[{"id":"m"}]})"}}}});
  // A refusal is enough, however large its body.
  MockAiServer llamacpp(dir_, {{"GET /v1/models", {{"status", 401}, {"repeat", {"k", 2097152}}}}});
  // Position 2 keeps its closed port, so the expected list has no row for it and the rows on
  // either side still keep their order.
  ports_[0] = ollama.port();
  ports_[1] = lmstudio.port();
  ports_[3] = llamacpp.port();
  map();
  // Ollama's base URL is the bare root, while the other two end in "/v1". The 401 answer yields a
  // row with no models and needsKey true.
  EXPECT_EQ(local_servers_json(detect_local_servers()),
            R"([{"name":"Ollama","baseUrl":")" + root(0) +
                R"(","provider":"ollama","models":["a","b"],"needsKey":false},)"
                R"({"name":"LM Studio","baseUrl":")" +
                root(1) +
                R"(/v1","provider":"custom","models":["m"],"needsKey":false},)"
                R"({"name":"llama.cpp","baseUrl":")" +
                root(3) + R"(/v1","provider":"custom","models":[],"needsKey":true}])");
  // No key or credential header is sent, and the probe goes to the root.
  for (const MockAiServer* s : {&ollama, &lmstudio, &llamacpp}) {
    // Exactly one request per server means no retry and no second path tried. Stopping here also
    // protects the [0] accesses below.
    ASSERT_EQ(s->requests().size(), 1u);
    EXPECT_EQ(s->requests()[0]["method"], "GET");
    EXPECT_FALSE(s->requests()[0]["headers"].contains("authorization"));
    EXPECT_EQ(s->requests()[0]["headers"]["user-agent"], "mossquill/0.2.0");
  }
  EXPECT_EQ(lmstudio.requests()[0]["path"], "/v1/models");
}

TEST_F(LocalAi, UnexpectedAnswersLeaveTheServerOut) {
  MockAiServer server(dir_, json::object());
  ports_[0] = ports_[1] = server.port();
  map();
  // The rows cover a redirect and a server error, an oversized body and one that is not JSON, the
  // two list formats swapped between the paths, and JSON of the wrong shape: a bare array, and an
  // object where "data" should be an array.
  const json cases[] = {
      {{"GET /api/tags", {{"status", 302}, {"headers", {{"Location", "/x"}}}}}, {"GET /v1/models", {{"status", 500}}}},
      {{"GET /api/tags", {{"repeat", {"x", 2097152}}}}, {"GET /v1/models", {{"body", "not json"}}}},
      {{"GET /api/tags", {{"body", R"({"data":[{"id":"m"}]})"}}},
       {"GET /v1/models", {{"body", R"({"models":[{"name":"n"}]})"}}}},
      {{"GET /api/tags", {{"body", R"([{"name":"n"}])"}}}, {"GET /v1/models", {{"body", R"({"data":{"id":"m"}})"}}}},
  };
  for (const json& routes : cases) {
    // The server keeps its port while its routes change, so the mapping need not be written again.
    server.set_routes(routes);
    EXPECT_EQ(local_servers_json(detect_local_servers()), "[]") << routes.dump();
  }
}

TEST_F(LocalAi, ASilentServerIsGivenUpOnAfterItsTimeOut) {
  MockAiServer silent(dir_, {{"GET /api/tags", {{"hang", true}}}});
  ports_[0] = silent.port();
  map();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(local_servers_json(detect_local_servers()), "[]");
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // The lower bound shows that the probe really waited, since a refused connection would also give
  // an empty list but at once. The upper bound shows that the wait ends.
  EXPECT_GE(ms, 550);
  EXPECT_LT(ms, 1500) << ms << " ms";
}

// The flag picks the format: true reads "id" from the entries of "data", false reads "name" from
// the entries of "models".
TEST(ModelList, NamesTakenInOrderUpToTheLimit) {
  json items = json::array();
  for (int i = 0; i < 300; ++i) {
    // Every fifth entry is unusable, in four ways: 60 of 300.
    if (i % 20 == 0)
      items.push_back(i);
    else if (i % 20 == 5)
      items.push_back({{"other", "x"}});
    else if (i % 20 == 10)
      items.push_back({{"id", ""}});
    else if (i % 20 == 15)
      items.push_back({{"id", "bad\x01"}});
    else
      items.push_back({{"id", "m" + std::to_string(i)}});
  }
  items.push_back({{"id", "m\tx"}});
  const auto names = parse_model_list({{"data", items}}, true);
  ASSERT_TRUE(names);
  // Of the 300 numbered entries 240 are usable, and the list stops at 200. Four in every five
  // count, so the last name kept is m249.
  ASSERT_EQ(names->size(), 200u);
  EXPECT_EQ(names->front(), "m1");
  std::vector<std::string> expected;
  for (int i = 0; i < 300 && expected.size() < 200; ++i)
    if (i % 5 != 0) expected.push_back("m" + std::to_string(i));
  EXPECT_EQ(*names, expected);

  const std::string n200(200, 'n');
  // Tries the edges of what counts as a name: 200 bytes is kept and 201 dropped, and C2 85 is a
  // control character although neither byte is below 0x20. Repeated names both stay, and
  // surrounding spaces are not trimmed.
  const auto edge = parse_model_list({{"models",
                                       {{{"name", n200}},
                                        {{"name", n200 + "n"}},
                                        {{"name", "a\xC2\x85"}},
                                        {{"name", "d"}},
                                        {{"name", "d"}},
                                        {{"name", " s "}}}}},
                                     false);
  EXPECT_EQ(*edge, (std::vector<std::string>{n200, "d", "d", " s "}));
  // An empty list is a valid answer and differs from no value, which the next two lines expect
  // when the key or the outer shape is wrong.
  EXPECT_EQ(parse_model_list({{"models", json::array()}}, false), std::vector<std::string>{});
  EXPECT_FALSE(parse_model_list({{"data", json::array()}}, false));
  EXPECT_FALSE(parse_model_list(json::array(), true));
}

}  // namespace
