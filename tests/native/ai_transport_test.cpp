// The AI transport against stand-in providers on 127.0.0.1 (plain HTTP, and
// TLS with a certificate authority made for this run and trusted only by the
// tests' build): what is sent, what comes back, and what goes wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ai_transport/providers.h"
#include "ai_transport/transport.h"
#include "native/support/mock_ai_server.h"

namespace fs = std::filesystem;
using namespace mq::ai;
using mq::HttpClient;
using mq::is_loopback_address;
using mq::testing::MockAiServer;
using mq::testing::TestCa;
using nlohmann::json;

namespace {

// The directory and certificate authority are made once and shared by the tests, while the
// environment variables that steer the transport are reset around each test. Tests bring their own
// servers and mostly compare the JSON text that `run` returns.
class AiTransport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/mq-ai-transport-XXXXXX";
    dir_ = new fs::path(::mkdtemp(tmpl));
    ca_ = new TestCa(*dir_);
  }
  // The order matters: the authority goes before the directory it was built on, and `dir_` is
  // freed last because `remove_all` still reads the path from it.
  static void TearDownTestSuite() {
    delete ca_;
    fs::remove_all(*dir_);
    delete dir_;
  }
  void SetUp() override {
    ::setenv("MOSSQUILL_TEST_AI_CA", ca_->ca_file.c_str(), 1);
    ::unsetenv("MOSSQUILL_TEST_AI_CONNECT_TO");
  }
  // Clearing the proxy variables here rather than in the test that sets them means a failed
  // assertion cannot leave them behind for later tests.
  void TearDown() override {
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) ::unsetenv(v);
  }

  static AiRequest chat(std::string id = "r1") {
    return AiRequest{std::move(id), Kind::Chat, {{Role::System, "S"}, {Role::User, "U"}}, {}};
  }

  // Takes the same two steps for each call, prepare and then exchange, and flattens either outcome
  // to text. An error from preparing, such as `missing_key`, returns before a client is even
  // fetched, so those cases cannot reach a server.
  static std::string run(const Destination& d, const std::optional<Credential>& c, const AiRequest& r = chat()) {
    auto prepared = prepare_ai_exchange(d, c, r, 50);
    if (auto* e = std::get_if<AiError>(&prepared)) return serialize_ai_error(*e);
    auto client = shared_ai_http_client();
    // Nothing fires this signal, so the exchange can end only by a reply or an error of its own.
    CancelSignal never;
    AiResult result = race_ai_exchange(*std::get<HttpClient*>(client), std::get<PreparedExchange>(prepared), never);
    if (auto* e = std::get_if<AiError>(&result)) return serialize_ai_error(*e);
    return serialize_ai_reply(std::get<AiReply>(result));
  }

  static void map_host(const std::string& host, const MockAiServer& server) {
    std::string list;
    if (const char* old = std::getenv("MOSSQUILL_TEST_AI_CONNECT_TO")) list = std::string(old) + ",";
    list += host + ":443:127.0.0.1:" + std::to_string(server.port());
    ::setenv("MOSSQUILL_TEST_AI_CONNECT_TO", list.c_str(), 1);
  }

  static fs::path* dir_;
  static TestCa* ca_;
};

fs::path* AiTransport::dir_ = nullptr;
TestCa* AiTransport::ca_ = nullptr;

// Each provider over plain HTTP on this computer: the path, the headers and
// the exact body the server receives, and the reply taken from its answer.
TEST_F(AiTransport, EachProviderSpeaksItsWireFormat) {
  MockAiServer server(*dir_, json::object());
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  // `base_path` is what the destination is given and `path` is what the server must see, so the
  // difference between them is what the transport adds for that provider.
  struct Case {
    Provider provider;
    std::string base_path, path, answer, reply, key_header;
  };
  // For OpenAI `/v1` grows to `/v1/chat/completions`, while Anthropic starts from an empty base
  // path and gets `/v1` from the transport. Gemini carries the model `M` in the path. The finish
  // reason is passed on in the provider's own spelling, so `STOP` stays in capitals.
  const Case cases[] = {
      {Provider::Anthropic, "", "/v1/messages", R"({"content":[{"text":"a"}],"stop_reason":"end_turn"})",
       R"({"text":"a","finishReason":"end_turn"})", "x-api-key"},
      {Provider::Openai, "/v1", "/v1/chat/completions",
       R"({"choices":[{"message":{"content":"o"},"finish_reason":"stop"}]})", R"({"text":"o","finishReason":"stop"})",
       "authorization"},
      {Provider::Custom, "/v1", "/v1/chat/completions",
       R"({"choices":[{"message":{"content":"c"},"finish_reason":"length"}]})",
       R"({"text":"c","finishReason":"length"})", "authorization"},
      {Provider::Ollama, "", "/api/chat", R"({"message":{"content":"l"},"done_reason":"stop"})",
       R"({"text":"l","finishReason":"stop"})", "authorization"},
      {Provider::Gemini, "/v1beta", "/v1beta/models/M:generateContent",
       R"({"candidates":[{"content":{"parts":[{"text":"g"}]},"finishReason":"STOP"}]})",
       R"({"text":"g","finishReason":"STOP"})", "x-goog-api-key"},
  };
  for (const auto& c : cases) {
    server.set_routes({{"POST " + c.path, {{"status", 200}, {"body", c.answer}}}});
    const Destination d{c.provider, origin, c.base_path, "M"};
    // One server serves all the cases and its log keeps growing, so the new request is found by
    // comparing with the size beforehand.
    const std::size_t before = server.requests().size();
    EXPECT_EQ(run(d, Credential{c.provider, origin, "sk-test"}), c.reply) << c.path;
    const auto log = server.requests();
    ASSERT_EQ(log.size(), before + 1);
    const json& got = log.back();
    EXPECT_EQ(got["path"], c.path);
    // The expected body comes from the same builder, called with the 50 that `run` passes. This
    // shows that the built body arrives unchanged; it does not check the builder's format
    // independently.
    EXPECT_EQ(got["body"], build_provider_body(d, Kind::Chat, chat().messages, 50));
    EXPECT_EQ(got["headers"]["content-type"], "application/json");
    EXPECT_EQ(got["headers"]["user-agent"], "mossquill/0.2.0");
    const std::string expected_key = c.key_header == "authorization" ? "Bearer sk-test" : "sk-test";
    // `value` with a default turns a missing header into a failed comparison; `operator[]` on a
    // const json object must not be used with an absent key.
    EXPECT_EQ(got["headers"].value(c.key_header, ""), expected_key) << c.path;
    EXPECT_EQ(got["headers"].contains("anthropic-version"), c.provider == Provider::Anthropic);
    // Without a stored key a local server is still asked, with no key header.
    EXPECT_EQ(run(d, std::nullopt), c.reply);
    EXPECT_FALSE(server.requests().back()["headers"].contains(c.key_header));
  }
}

TEST_F(AiTransport, KeyGoesOnlyToItsOwnOrigin) {
  // Passing `ca_` makes the server speak TLS with a certificate from the test authority. Each
  // server answers with its own name, so a reply also tells which one was reached.
  MockAiServer one(*dir_, {{"/v1/chat/completions", {{"body", R"({"choices":[{"message":{"content":"one"}}]})"}}}},
                   ca_);
  MockAiServer two(*dir_, {{"/v1/chat/completions", {{"body", R"({"choices":[{"message":{"content":"two"}}]})"}}}},
                   ca_);
  map_host("api.one.test", one);
  map_host("api.two.test", two);
  // One stored key is offered to several destinations below; it is used only where both provider
  // and origin match.
  const Credential stored{Provider::Openai, "https://api.one.test", "sk-one"};
  EXPECT_EQ(run({Provider::Openai, "https://api.one.test", "/v1", "m"}, stored),
            R"({"text":"one","finishReason":null})");
  ASSERT_EQ(one.requests().size(), 1u);
  EXPECT_EQ(one.requests()[0]["headers"]["authorization"], "Bearer sk-one");
  EXPECT_EQ(one.requests()[0]["host"], "api.one.test");

  // Three separate reasons for the same refusal: another origin with the same provider, another
  // provider at the same origin, and a matching binding whose key is empty.
  EXPECT_EQ(run({Provider::Openai, "https://api.two.test", "/v1", "m"}, stored), R"({"kind":"missing_key"})");
  EXPECT_EQ(run({Provider::Custom, "https://api.one.test", "/v1", "m"}, stored), R"({"kind":"missing_key"})");
  EXPECT_EQ(run({Provider::Openai, "https://api.one.test", "/v1", "m"},
                Credential{Provider::Openai, "https://api.one.test", ""}),
            R"({"kind":"missing_key"})");
  // A key a header cannot carry safely is never sent.
  EXPECT_EQ(run({Provider::Openai, "https://api.one.test", "/v1", "m"},
                Credential{Provider::Openai, "https://api.one.test", "sk\r\nx-evil: 1"}),
            R"({"kind":"missing_key"})");
  // The refusals happen before any traffic: the second server saw nothing, and the first still has
  // only the request from the successful run.
  EXPECT_TRUE(two.requests().empty());
  EXPECT_EQ(one.requests().size(), 1u);

  // Ollama elsewhere goes without a key; its refusal says none was sent.
  two.set_routes({{"/api/chat", {{"status", 401}, {"body", "key needed"}}}});
  // The stored key belongs to OpenAI at another origin, so for Ollama it is left out rather than
  // causing `missing_key`. `keySent` lets the caller tell a refusal without a key from a rejected
  // key.
  EXPECT_EQ(run({Provider::Ollama, "https://api.two.test", "", "m"}, stored),
            R"({"kind":"http_status","status":401,"message":"key needed","keySent":false})");
  ASSERT_EQ(two.requests().size(), 1u);
  EXPECT_FALSE(two.requests()[0]["headers"].contains("authorization"));
  // And with a matching key, it is sent as a bearer token.
  EXPECT_EQ(run({Provider::Ollama, "https://api.two.test", "", "m"},
                Credential{Provider::Ollama, "https://api.two.test", "sk-two"}),
            R"({"kind":"http_status","status":401,"message":"key needed","keySent":true})");
  EXPECT_EQ(two.requests()[1]["headers"]["authorization"], "Bearer sk-two");
}

TEST_F(AiTransport, TlsIsVerifiedAgainstTheTrustedAuthorities) {
  MockAiServer one(*dir_, {{"/v1/chat/completions", {{"body", R"({"choices":[]})"}}}}, ca_);
  map_host("api.one.test", one);
  const Destination d{Provider::Openai, "https://api.one.test", "/v1", "m"};
  const Credential key{Provider::Openai, "https://api.one.test", "sk"};
  // The successful run comes first to show that the mapping, server and certificate work, so the
  // failure below can only come from the missing authority. An empty `choices` list is a valid
  // reply with null fields.
  EXPECT_EQ(run(d, key), R"({"text":null,"finishReason":null})");
  // Without the test authority the certificate is not trusted: nothing is sent.
  ::unsetenv("MOSSQUILL_TEST_AI_CA");
  // A connection verified in the first run must not carry over to this one. The count below stays
  // at 1, which is that first request.
  EXPECT_EQ(run(d, key), R"({"kind":"network","message":"Could not connect to the AI server."})");
  EXPECT_EQ(one.requests().size(), 1u);
}

TEST_F(AiTransport, RedirectsAreNeverFollowed) {
  MockAiServer server(*dir_, json::object());
  const std::string origin = server.url();
  // `/elsewhere` holds a perfectly good answer, so a followed redirect would come back as the
  // reply "no" instead of an error.
  server.set_routes({{"/v1/chat/completions",
                      {{"status", 301}, {"headers", {{"Location", origin + "/elsewhere"}}}, {"body", "moved"}}},
                     {"/elsewhere", {{"body", R"({"choices":[{"message":{"content":"no"}}]})"}}}});
  EXPECT_EQ(run({Provider::Custom, origin, "/v1", "m"}, std::nullopt), R"({"kind":"redirect","status":301})");
  // Repeats the check with a relative `Location` and with 307, a status that asks the client to
  // resend the same method and body, which here would mean the user's text.
  server.set_routes({{"/v1/chat/completions", {{"status", 307}, {"headers", {{"Location", "/elsewhere"}}}}}});
  EXPECT_EQ(run({Provider::Custom, origin, "/v1", "m"}, std::nullopt), R"({"kind":"redirect","status":307})");
  for (const auto& r : server.requests()) EXPECT_NE(r["path"], "/elsewhere");
  // One request for each run, so nothing was retried or followed.
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(AiTransport, ProxyVariablesChangeNothing) {
  MockAiServer server(*dir_, {{"/api/chat", {{"body", R"({"message":{"content":"direct"}})"}}}});
  for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    ::setenv(v, "http://127.0.0.1:9", 1);
  ::setenv("no_proxy", "", 1);
  EXPECT_EQ(run({Provider::Ollama, server.url(), "", "m"}, std::nullopt), R"({"text":"direct","finishReason":null})");
  EXPECT_EQ(server.requests().size(), 1u);
  ::unsetenv("no_proxy");
}

TEST_F(AiTransport, AnswersOfEveryShape) {
  MockAiServer server(*dir_, json::object());
  const Destination d{Provider::Custom, server.url(), "", "m"};
  // Ten thousand characters against an error message limit of 2000, to show that the text is cut
  // and that the status is still reported.
  std::string ten_thousand;
  for (int i = 0; i < 1000; ++i) ten_thousand += "0123456789";
  // Exactly the limit, as valid JSON: a string filling the rest.
  const std::string opening = R"({"choices":[{"message":{"content":")";
  const std::string closing = R"("}}]})";
  // The padding is the limit less the lengths of the opening and closing parts, so the whole
  // document is exactly `kAnswerLimit` bytes and still parses. One more space, itself harmless to
  // JSON, must then tip it over.
  const std::string exact = opening + std::string(kAnswerLimit - opening.size() - closing.size(), 'x') + closing;
  // `route` is what the server is told to do and `result` is the complete serialized outcome,
  // whether reply or error.
  struct Case {
    json route;
    std::string result;
  };
  // Errors with a status keep that status even when the body is unusable, while a 200 must hold
  // one whole JSON document within the limit. The byte `ff` is not valid UTF-8 and becomes U+FFFD,
  // written `EF BF BD`; it is given as hex because a JSON string cannot hold it. The expected
  // literal is split before `b`, which would otherwise be read as part of the hex escape. In the
  // `announce` case the body is only `{}`, so the declared length alone causes the refusal.
  const Case cases[] = {
      {{{"status", 404}, {"body", ten_thousand}},
       R"({"kind":"http_status","status":404,"message":")" + ten_thousand.substr(0, 2000) + R"(","keySent":false})"},
      {{{"status", 400}, {"body_hex", "61ff62"}},
       "{\"kind\":\"http_status\",\"status\":400,\"message\":\"a\xEF\xBF\xBD"
       "b\",\"keySent\":false}"},
      // Announced past the limit: nothing is read, so the message is empty.
      {{{"status", 500}, {"repeat", {"e", 4194305}}},
       R"({"kind":"http_status","status":500,"message":"","keySent":false})"},
      {{{"status", 200}, {"body", "not json"}}, R"({"kind":"parse"})"},
      {{{"status", 200}, {"body", R"({"choices":[]} trailing)"}}, R"({"kind":"parse"})"},
      {{{"status", 200}, {"body", " \n{\"choices\":[{\"message\":{\"content\":\"ws\"}}]}\n "}},
       R"({"text":"ws","finishReason":null})"},
      {{{"status", 200}, {"body", R"({"id":1})"}}, R"({"text":null,"finishReason":null})"},
      {{{"status", 200}, {"body", exact + " "}}, R"({"kind":"too_large"})"},
      {{{"status", 200}, {"body", "{}"}, {"announce", 5242880}}, R"({"kind":"too_large"})"},
      {{{"status", 204}, {"body", ""}}, R"({"kind":"parse"})"},
  };
  for (const auto& c : cases) {
    server.set_routes({{"/chat/completions", c.route}});
    // The route is cut to 120 characters because some bodies are as large as the limit.
    EXPECT_EQ(run(d, std::nullopt), c.result) << c.route.dump().substr(0, 120);
  }
  // The accepting side of the boundary. Only the length of the text is compared, which keeps a
  // failure from printing the whole answer.
  server.set_routes({{"/chat/completions", {{"status", 200}, {"body", exact}}}});
  const json reply = json::parse(run(d, std::nullopt));
  EXPECT_EQ(reply["text"].get<std::string>().size(), kAnswerLimit - opening.size() - closing.size());
}

TEST_F(AiTransport, KeyEchoedByTheServerIsKeptOutOfTheError) {
  // The answer repeats the very key that was sent. Only that part is replaced, and the words
  // around it survive in the message.
  MockAiServer server(*dir_, {{"/api/chat", {{"status", 401}, {"body", "bad key sk-secret-1 given"}}}});
  EXPECT_EQ(run({Provider::Ollama, server.url(), "", "m"}, Credential{Provider::Ollama, server.url(), "sk-secret-1"}),
            R"({"kind":"http_status","status":401,"message":"bad key [redacted] given","keySent":true})");
}

TEST_F(AiTransport, ConnectionFailures) {
  // Nothing listens on port 1.
  EXPECT_EQ(run({Provider::Ollama, "http://127.0.0.1:1", "", "m"}, std::nullopt),
            R"({"kind":"network","message":"Could not connect to the AI server."})");
  // A server that closes mid-answer.
  MockAiServer server(*dir_, {{"/api/chat", {{"status", 200}, {"body", "{\"message\""}, {"announce", 100}}}});
  // The server announces 100 bytes and sends 10. The message differs from the one for a failed
  // connection, because here the request had already gone out.
  EXPECT_EQ(run({Provider::Ollama, server.url(), "", "m"}, std::nullopt),
            R"({"kind":"network","message":"The AI request failed before a complete response arrived."})");
  // Plain http only to a loopback peer, checked on the connected socket:
  // a connection whose peer counts as another computer (the tests' build
  // can say so of 127.0.0.1) is dropped before anything is sent, even
  // though the name is "localhost".
  server.set_routes({{"/api/chat", {{"body", R"({"message":{"content":"x"}})"}}}});
  // Taken before the refused run, so the equal count afterwards shows that the request never
  // reached the server.
  const std::size_t before = server.requests().size();
  // The name may resolve to the IPv4 or the IPv6 loopback address, which is why the variable below
  // lists both.
  const std::string local = "http://localhost:" + std::to_string(server.port());
  ::setenv("MOSSQUILL_TEST_AI_REMOTE_PEERS", "127.0.0.1,::1", 1);
  EXPECT_EQ(run({Provider::Ollama, local, "", "m"}, std::nullopt),
            R"({"kind":"network","message":"Could not connect to the AI server."})");
  EXPECT_EQ(server.requests().size(), before);
  ::unsetenv("MOSSQUILL_TEST_AI_REMOTE_PEERS");
  // The same URL works once the variable is gone, so the peer check alone caused the refusal.
  EXPECT_EQ(run({Provider::Ollama, local, "", "m"}, std::nullopt), R"({"text":"x","finishReason":null})");
}

// The total timeout covers the whole exchange (a short one stands in for
// the 120 s of the shared client).
TEST_F(AiTransport, AnExchangePastItsTimeoutIsATimeout) {
  MockAiServer server(*dir_, {{"/api/chat", {{"hang", true}}}});
  // A separate client with a 300 ms limit, so the shared one keeps its own. The variant `built`
  // owns it and must outlive the reference taken on the next line.
  auto built = HttpClient::build(std::chrono::milliseconds(300));
  auto& client = *std::get<std::unique_ptr<HttpClient>>(built);
  auto prepared = prepare_ai_exchange({Provider::Ollama, server.url(), "", "m"}, std::nullopt, chat(), 10);
  CancelSignal never;
  const AiResult r = race_ai_exchange(client, std::get<PreparedExchange>(prepared), never);
  // `std::get` throws if a reply came back, which also fails the test.
  EXPECT_EQ(serialize_ai_error(std::get<AiError>(r)), R"({"kind":"timeout"})");
}

TEST_F(AiTransport, LoopbackAddresses) {
  for (const char* yes : {"127.0.0.1", "127.255.0.9", "::1", "::ffff:127.0.0.1"})
    EXPECT_TRUE(is_loopback_address(yes)) << yes;
  for (const char* no : {"0.0.0.0", "10.0.0.1", "::", "::ffff:10.0.0.1", "128.0.0.1", "", "localhost"})
    EXPECT_FALSE(is_loopback_address(no)) << no;
}

// Cancelling drops the exchange where it stands: the answer comes at once
// and the server sees its connection close.
TEST_F(AiTransport, CancelClosesTheConnectionAtOnce) {
  MockAiServer server(*dir_, {{"/api/chat", {{"hang", true}}}});
  auto prepared = prepare_ai_exchange({Provider::Ollama, server.url(), "", "m"}, std::nullopt, chat(), 10);
  // Checked before the thread starts, because leaving the test with a thread still joinable would
  // end the whole program.
  ASSERT_TRUE(std::holds_alternative<PreparedExchange>(prepared));
  CancelSignal cancel;
  std::string result;
  std::chrono::steady_clock::time_point answered;
  // The exchange blocks its caller, so it needs its own thread to be cancelled from here.
  // `answered` and `result` are written there and read only after `join`, so they need no lock.
  std::thread waiter([&] {
    AiResult r =
        race_ai_exchange(*std::get<HttpClient*>(shared_ai_http_client()), std::get<PreparedExchange>(prepared), cancel);
    answered = std::chrono::steady_clock::now();
    result = std::holds_alternative<AiError>(r) ? serialize_ai_error(std::get<AiError>(r)) : "reply";
  });
  // Waits until the server has logged the request, so the cancel meets an exchange that is waiting
  // for its answer, not one that has yet to start.
  ASSERT_TRUE(server.wait_for([](const auto& log) { return log.size() == 1; }));
  // Taken before `fire`, so the measured time includes delivering the signal as well as waking the
  // waiter.
  const auto cancelled_at = std::chrono::steady_clock::now();
  cancel.fire();
  waiter.join();
  const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(answered - cancelled_at);
  EXPECT_EQ(result, R"({"kind":"cancelled"})");
  EXPECT_LT(latency.count(), 200) << "cancel took " << latency.count() << " ms";
  // The second log entry is the server noticing the closed connection. It does so in its own time,
  // hence the generous five seconds next to the 200 ms allowed for the caller's answer.
  EXPECT_TRUE(server.wait_for([](const auto& log) { return log.size() == 2 && log[1].value("event", "") == "closed"; },
                              std::chrono::seconds(5)));
}

}  // namespace
