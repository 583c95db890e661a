// The AI settings commands end to end on the real Secret Service (the test
// runs inside scripts/with-secret-service): what `secret-tool` sees after
// saving and forgetting a key, the binding of the key to its destination,
// the confirmation box, and the migration of a legacy key entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "native/support/command_harness.h"

namespace fs = std::filesystem;

namespace {

// The command goes through a shell and only its standard output is kept. The exit status from
// `pclose` is dropped, so a failing command shows itself only by what it printed, often an empty
// string.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "<popen failed>";
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

// Standard error is discarded, so a missing entry and a failing `secret-tool` both read as "". The
// entry name is pasted unquoted into the shell command, so pass plain literals.
std::string lookup(const std::string& entry) {
  return run("secret-tool lookup service com.mossquill.app entry " + entry + " 2>/dev/null");
}

class AiSettingsCommands : public ::testing::Test {
 protected:
  // `mkdtemp` rewrites the template in place, which is why it is a writable array. The harness `h`
  // is a fixture member and so already exists when `XDG_CONFIG_HOME` changes here.
  void SetUp() override {
    char tmpl[] = "/tmp/mq-ai-settings-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    // The Secret Service is shared by the tests, unlike the fresh directory, so both entries are
    // cleared before each test rather than relying on the previous one to tidy up.
    run("secret-tool clear service com.mossquill.app entry ai-credentials");
    run("secret-tool clear service com.mossquill.app entry ai-api-key");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Counts the boxes since the harness was made, not since the last command. `rfind` with position
  // 0 is a prefix test, and each match adds 1.
  int message_boxes() {
    int n = 0;
    for (const auto& c : h.shell.calls()) n += c.rfind("message_box ", 0) == 0;
    return n;
  }

  fs::path dir_;
  mq::testing::CommandHarness h;
};

TEST_F(AiSettingsCommands, KeyIsStoredBoundAndForgotten) {
  EXPECT_EQ(h.outcome("get_ai_destination"), "OK null");
  EXPECT_EQ(h.outcome("has_ai_credentials"), "OK false");

  // The answer must be scripted before the command that asks. It is a button index: 0 is "Use This
  // Server", 1 is "Cancel".
  h.shell.script_message_box(0);
  EXPECT_EQ(
      h.outcome("set_ai_destination", R"({"provider":"openai","baseUrl":"https://api.one.test/v1/","model":" gpt "})"),
      "OK true");
  const auto calls = h.shell.calls();
  ASSERT_EQ(message_boxes(), 1);
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      "message_box Confirm AI destination|Send AI requests to api.one.test:443?\n\nmossquill will "
                      "send the text you choose for AI features, and the API key you save for this endpoint, to "
                      "OpenAI at https://api.one.test/v1. Confirm only a server you trust.|Use This Server,Cancel"),
            calls.end());
  EXPECT_EQ(h.outcome("get_ai_destination"),
            R"(OK {"provider":"openai","baseUrl":"https://api.one.test/v1","model":"gpt"})");

  // Inside the raw string `\n` is a JSON escape, so the key arrives with a real newline at its
  // end; surrounding whitespace is trimmed before storing.
  EXPECT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":"  sk-one \n"})"), "OK null");
  // The binding holds the origin without the `/v1` path.
  EXPECT_EQ(lookup("ai-credentials"), R"({"provider":"openai","origin":"https://api.one.test","key":"sk-one"})");
  EXPECT_EQ(h.outcome("has_ai_credentials"), "OK true");

  // Another origin: the key stays stored but no longer counts.
  h.shell.script_message_box(0);
  EXPECT_EQ(
      h.outcome("set_ai_destination", R"({"provider":"openai","baseUrl":"https://api.two.test/v1","model":"gpt"})"),
      "OK true");
  EXPECT_EQ(h.outcome("has_ai_credentials"), "OK false");
  EXPECT_NE(lookup("ai-credentials"), "");
  h.shell.script_message_box(0);
  // This URL lacks the earlier `/v1`, yet the key counts again, because provider and origin match
  // and the path plays no part.
  EXPECT_EQ(h.outcome("set_ai_destination", R"({"provider":"openai","baseUrl":"https://api.one.test","model":"gpt"})"),
            "OK true");
  EXPECT_EQ(h.outcome("has_ai_credentials"), "OK true");

  // Declining keeps the destination as it was.
  h.shell.script_message_box(1);
  EXPECT_EQ(h.outcome("set_ai_destination", R"({"provider":"anthropic","baseUrl":"https://a.test","model":"c"})"),
            "OK false");
  EXPECT_EQ(h.outcome("get_ai_destination"),
            R"(OK {"provider":"openai","baseUrl":"https://api.one.test","model":"gpt"})");

  // Trimming cannot remove a line break in the middle of the key, so this one is refused.
  EXPECT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":"sk\r\nx-evil: 1"})"),
            R"(ERR "The API key may only contain printable ASCII characters.")");
  // An empty key means forget: the entry itself is removed. Doing it again with nothing stored, as
  // the last line does, still succeeds.
  EXPECT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":""})"), "OK null");
  EXPECT_EQ(lookup("ai-credentials"), "");
  EXPECT_EQ(h.outcome("has_ai_credentials"), "OK false");
  EXPECT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":""})"), "OK null");
}

TEST_F(AiSettingsCommands, ArgumentsAndRefusals) {
  EXPECT_EQ(h.outcome("set_ai_destination", R"({"provider":"openai","baseUrl":"https://a.test"})"),
            "ERR \"invalid args `model` for command `set_ai_destination`: command set_ai_destination missing "
            "required key model\"");
  EXPECT_EQ(h.outcome("set_ai_destination", R"({"provider":"openai","baseUrl":"http://a.test","model":"m"})"),
            R"(ERR "AI endpoints must use HTTPS unless they run on this computer.")");
  // Relies on the two refused calls above having saved no destination, as a key needs one to be
  // bound to.
  EXPECT_EQ(h.outcome("set_ai_credentials", R"({"apiKey":"sk"})"),
            R"(ERR "Choose an AI provider and endpoint before saving a key.")");
  EXPECT_EQ(h.outcome("set_ai_destination", R"({"provider":"disabled","baseUrl":"","model":""})"), "OK true");
  // Covers the whole test so far: neither the refusals nor switching to `disabled` asked the user.
  EXPECT_EQ(message_boxes(), 0);
  EXPECT_EQ(h.outcome("get_ai_destination"), R"(OK {"provider":"disabled","baseUrl":"","model":""})");
  EXPECT_EQ(
      h.outcome("migrate_ai_config", R"({"provider":"openai","baseUrl":"https://a.test","model":"m","legacyKey":5})"),
      "ERR \"invalid args `legacyKey` for command `migrate_ai_config`: invalid type: integer `5`, expected a "
      "string\"");
}

TEST_F(AiSettingsCommands, MigrationMovesTheLegacyEntryAfterConfirmation) {
  // `printf` adds no newline, so the stored secret is exactly `sk-legacy`.
  run("printf 'sk-legacy' | secret-tool store --label=legacy service com.mossquill.app entry ai-api-key");
  ASSERT_EQ(lookup("ai-api-key"), "sk-legacy");
  h.shell.script_message_box(0);
  // `legacyKey` is null, so the key can only come from the service entry stored above. Plain HTTP
  // is accepted because the host is this computer.
  EXPECT_EQ(h.outcome("migrate_ai_config",
                      R"({"provider":"ollama","baseUrl":"http://localhost:11434","model":"llama","legacyKey":null})"),
            "OK true");
  EXPECT_EQ(message_boxes(), 1);
  EXPECT_EQ(lookup("ai-api-key"), "");
  EXPECT_EQ(lookup("ai-credentials"), R"({"provider":"ollama","origin":"http://localhost:11434","key":"sk-legacy"})");
  EXPECT_EQ(h.outcome("has_ai_credentials"), "OK true");
  // Once moved, nothing more happens.
  EXPECT_EQ(
      h.outcome("migrate_ai_config", R"({"provider":"ollama","baseUrl":"http://localhost:11434","model":"llama"})"),
      "OK false");
  // Still the one box from the first migration.
  EXPECT_EQ(message_boxes(), 1);
}

}  // namespace
