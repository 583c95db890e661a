// `ai_request` and `ai_cancel` end to end through the command layer, with the
// destination file, the real Secret Service (the test runs inside
// scripts/with-secret-service) and stand-in providers over TLS whose names
// the tests' build maps to 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "native/support/command_harness.h"
#include "native/support/mock_ai_server.h"

namespace fs = std::filesystem;
using mq::testing::MockAiServer;
using mq::testing::TestCa;
using nlohmann::json;

namespace {

// `ID` stands for the request id that request_args() fills in. The search is case-sensitive, so
// the `Id` in `requestId` does not match and the first hit is the value itself.
const char* kChat = R"({"request":{"requestId":"ID","kind":"chat","messages":[{"role":"user","content":"Hello"}]}})";

// The text ends in `}}`, the request's brace and then the outer one. Inserting at size() - 2
// therefore puts `options` inside the request; one place further on it would become a sibling of
// `request`. The id goes in as it is, without JSON escaping.
std::string request_args(const std::string& id, const std::string& options = "") {
  std::string args = kChat;
  args.replace(args.find("ID"), 2, id);
  if (!options.empty()) args.insert(args.size() - 2, ",\"options\":" + options);
  return args;
}

// Both servers give the same answer, so a reply does not tell which host was reached; the tests
// read that from each server's own request log.
class AiRequestCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the final name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/mq-ai-request-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    ca_ = std::make_unique<TestCa>(dir_);
    const json answer = {
        {"/v1/chat/completions", {{"body", R"({"choices":[{"message":{"content":"hi"},"finish_reason":"stop"}]})"}}}};
    one_ = std::make_unique<MockAiServer>(dir_, answer, ca_.get());
    two_ = std::make_unique<MockAiServer>(dir_, answer, ca_.get());
    ::setenv("MOSSQUILL_TEST_AI_CA", ca_->ca_file.c_str(), 1);
    const std::string map = "api.one.test:443:127.0.0.1:" + std::to_string(one_->port()) +
                            ",api.two.test:443:127.0.0.1:" + std::to_string(two_->port());
    ::setenv("MOSSQUILL_TEST_AI_CONNECT_TO", map.c_str(), 1);
    // The key lives in the Secret Service and not in dir_, so removing the directory would not
    // take along what an earlier test stored.
    h.outcome("set_ai_credentials", R"({"apiKey":""})");
  }
  // The servers were built on dir_ and hold a pointer from ca_, so they go before the directory is
  // deleted.
  void TearDown() override {
    one_.reset();
    two_.reset();
    fs::remove_all(dir_);
  }

  // The message box answer is scripted first because outcome() returns only once the command has
  // finished. A failed ASSERT leaves this helper alone; the calling test carries on.
  void use(const std::string& base_url) {
    h.shell.script_message_box(0);
    ASSERT_EQ(h.outcome("set_ai_destination", R"({"provider":"openai","baseUrl":")" + base_url + R"(","model":"m"})"),
              "OK true");
  }

  fs::path dir_;
  std::unique_ptr<TestCa> ca_;
  std::unique_ptr<MockAiServer> one_, two_;
  mq::testing::CommandHarness h;
};

// One stored state is carried through all steps, so their order matters: a7 succeeds without the
// key being set again, which shows that the visit to the second host did not lose it.
TEST_F(AiRequestCommand, StoredKeyGoesOnlyToItsDestination) {
  EXPECT_EQ(h.outcome("ai_request", request_args("a1")), R"(ERR {"kind":"no_destination"})");
  use("https://api.one.test/v1");
  EXPECT_EQ(h.outcome("ai_request", request_args("a2")), R"(ERR {"kind":"missing_key"})");
  ASSERT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":"sk-one"})"), "OK null");
  EXPECT_EQ(h.outcome("ai_request", request_args("a3")), R"(OK {"text":"hi","finishReason":"stop"})");
  // One entry after three calls also proves that a1 and a2 sent nothing. It has to be an ASSERT,
  // since the next lines index the log.
  ASSERT_EQ(one_->requests().size(), 1u);
  EXPECT_EQ(one_->requests()[0]["headers"]["authorization"], "Bearer sk-one");
  EXPECT_EQ(one_->requests()[0]["body"],
            R"({"max_tokens":4096,"messages":[{"content":"Hello","role":"user"}],"model":"m","stream":false})");

  use("https://api.two.test/v1");
  // The key was stored while api.one.test was the destination, so for the second host it counts as
  // missing. Both logs are checked because a request to either would be wrong here.
  EXPECT_EQ(h.outcome("ai_request", request_args("a4")), R"(ERR {"kind":"missing_key"})");
  EXPECT_TRUE(two_->requests().empty());
  EXPECT_EQ(one_->requests().size(), 1u);

  // The page's view of the destination must be the stored one, byte for byte.
  EXPECT_EQ(
      h.outcome(
          "ai_request",
          request_args("a5", R"({"expect":{"provider":"openai","baseUrl":"https://api.two.test/v1/","model":"m"}})")),
      R"(ERR {"kind":"destination_changed"})");
  // Provider and model match and only the base URL differs. No key is available for the stored
  // host either, yet the answer is not `missing_key`: the comparison comes first.
  EXPECT_EQ(h.outcome("ai_request",
                      request_args(
                          "a6", R"({"expect":{"provider":"openai","baseUrl":"https://api.one.test/v1","model":"m"}})")),
            R"(ERR {"kind":"destination_changed"})");
  use("https://api.one.test/v1");
  EXPECT_EQ(h.outcome("ai_request",
                      request_args(
                          "a7", R"({"expect":{"provider":"openai","baseUrl":"https://api.one.test/v1","model":"m"}})")),
            R"(OK {"text":"hi","finishReason":"stop"})");
  EXPECT_TRUE(two_->requests().empty());

  // A file that reads as switched off.
  h.shell.script_message_box(0);
  h.outcome("set_ai_destination", R"({"provider":"disabled","baseUrl":"","model":""})");
  EXPECT_EQ(h.outcome("ai_request", request_args("a8")), R"(ERR {"kind":"no_destination"})");
}

// No destination is set in this test, so an `invalid_request` answer shows that validation runs
// before the destination is looked up. Argument errors arrive as a JSON string, validation errors
// as an object.
TEST_F(AiRequestCommand, ValidationAndArgumentErrors) {
  EXPECT_EQ(h.outcome("ai_request", request_args("bad id")),
            R"(ERR {"kind":"invalid_request","message":"Invalid request id."})");
  EXPECT_EQ(h.outcome("ai_request", R"({"request":{"requestId":"r","kind":"chat","messages":[],"stream":true}})"),
            "ERR \"invalid args `request` for command `ai_request`: unknown field `stream`, expected one of "
            "`requestId`, `kind`, `messages`, `options`\"");
  EXPECT_EQ(h.outcome("ai_cancel", R"({"requestId":""})"), "OK null");
  EXPECT_EQ(h.outcome("ai_cancel", R"({"requestId":5})"),
            "ERR \"invalid args `requestId` for command `ai_cancel`: invalid type: integer `5`, expected a string\"");
}

TEST_F(AiRequestCommand, CancelAnswersAtOnceAndClosesTheConnection) {
  use("https://api.one.test/v1");
  ASSERT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":"sk-one"})"), "OK null");
  one_->set_routes({{"/v1/chat/completions", {{"hang", true}}}});
  // The command blocks until it is answered, so it needs a real thread; a deferred task would not
  // start before get(). The time is taken in that thread, so the wait in get() is not counted.
  auto pending = std::async(std::launch::async, [&] {
    std::string out = h.outcome("ai_request", request_args("slow-1"));
    return std::make_pair(out, std::chrono::steady_clock::now());
  });
  // Cancelling before the request is registered would also answer `cancelled`, but without a
  // connection to close. Waiting for the log entry makes sure that the request is on the wire.
  ASSERT_TRUE(one_->wait_for([](const auto& log) { return log.size() == 1; }));
  const auto cancelled_at = std::chrono::steady_clock::now();
  EXPECT_EQ(h.outcome("ai_cancel", R"({"requestId":"slow-1"})"), "OK null");
  const auto [out, answered] = pending.get();
  EXPECT_EQ(out, R"(ERR {"kind":"cancelled"})");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(answered - cancelled_at).count();
  EXPECT_LT(ms, 200) << "cancel took " << ms << " ms";
  EXPECT_TRUE(one_->wait_for([](const auto& log) { return log.size() == 2 && log[1].value("event", "") == "closed"; },
                             std::chrono::seconds(5)));

  // A cancel that arrives first stops the request before anything is sent.
  EXPECT_EQ(h.outcome("ai_cancel", R"({"requestId":"early-1"})"), "OK null");
  EXPECT_EQ(h.outcome("ai_request", request_args("early-1")), R"(ERR {"kind":"cancelled"})");
  // The two entries are the hung request and its `closed` event from above; a request sent for
  // early-1 would have made a third.
  EXPECT_EQ(one_->requests().size(), 2u);
}

TEST_F(AiRequestCommand, SameIdTwiceWhileTheFirstRuns) {
  use("https://api.one.test/v1");
  ASSERT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":"sk-one"})"), "OK null");
  one_->set_routes({{"/v1/chat/completions", {{"hang", true}}}});
  auto first = std::async(std::launch::async, [&] { return h.outcome("ai_request", request_args("same")); });
  ASSERT_TRUE(one_->wait_for([](const auto& log) { return log.size() == 1; }));
  EXPECT_EQ(h.outcome("ai_request", request_args("same")),
            R"(ERR {"kind":"invalid_request","message":"That request id is already in use."})");
  // This ends the hanging request so that first.get() can return. It also shows that refusing the
  // duplicate left the first registration in place, as the cancel still reaches it.
  h.outcome("ai_cancel", R"({"requestId":"same"})");
  EXPECT_EQ(first.get(), R"(ERR {"kind":"cancelled"})");
}

}  // namespace
