#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "lib/base/command_table.h"
#include "common/json_reader.h"
#include "lib/base/command_table.h"
#include "lib/config/permissions.h"
#include "lib/commands/core_commands.h"
#include "lib/commands/open_urls.h"
#include "native/support/command_harness.h"

namespace {

// The commands the page declares (web/src/native/commands.ts, the keys of
// `NativeCommands`), one name a line: `  name: Command<` or `  'plugin:x|y': Command<`.
std::set<std::string> page_commands() {
  std::ifstream in(MQ_SOURCE_DIR "/web/src/native/commands.ts");
  std::set<std::string> names;
  const std::regex key(R"(^  '?([A-Za-z0-9_:|]+)'?: Command<)");
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("export interface NativeCommands {"))
      inside = true;
    else if (inside && line.starts_with("}"))
      break;
    else if (std::smatch m; inside && std::regex_search(line, m, key))
      names.insert(m[1]);
  }
  return names;
}

// Table commands the page does not call: each is a kept part of the native
// contract, called through mossquill-cmd and by the tests.
const std::set<std::string> kNativeOnly = {
    "save_file",          // the plain save, without a revision check
    "compile_workspace",  // the manifest's manuscript compiled and saved in one call
};

// Shell plug-in commands outside the page's typed list: the event transport
// calls listen and unlisten itself; the others are kept parts of the shell's
// contract that the page does not use.
const std::set<std::string> kOutsidePageList = {
    "plugin:event|listen",   "plugin:event|unlisten",    "plugin:app|name",
    "plugin:app|identifier", "plugin:app|shell_version", "plugin:updater|download_and_install",
};

// The page, the command table and the permissions agree: whatever the page
// can send is handled and permitted for the main window, every table command
// is permitted and reachable from the page (or named above as native-only),
// and nothing is permitted that no command handles.
TEST(CommandTable, PageTableAndPermissionsAgree) {
  const std::set<std::string> page = page_commands();
  ASSERT_GT(page.size(), kNativeOnly.size()) << "commands.ts could not be read";

  std::set<std::string> table;
  for (const mq::CommandEntry& e : mq::command_table()) {
    EXPECT_TRUE(table.insert(e.name).second) << "twice: " << e.name;
    EXPECT_NE(e.run, nullptr) << e.name;
  }
  const mq::Permissions permissions = mq::builtin_permissions();
  const std::set<std::string, std::less<>>& main = permissions.allowed.at("main");

  for (const std::string& name : page) {
    EXPECT_TRUE(main.count(name)) << name << ": the page sends it, the main window may not";
    EXPECT_TRUE(table.count(name)) << name << ": the page sends it, no command has it";
  }
  for (const std::string& name : table) {
    EXPECT_TRUE(main.count(name)) << name << ": in the table, the main window may not call it";
    EXPECT_NE(page.count(name), kNativeOnly.count(name) + kOutsidePageList.count(name))
        << name << ": in the table and "
        << (page.count(name) ? "native-only, yet the page sends it" : "not in the page's list");
  }
  for (const std::string& name : kNativeOnly)
    EXPECT_TRUE(table.count(name)) << name << ": native-only, not in the table";
  for (const std::string& name : kOutsidePageList)
    EXPECT_TRUE(table.count(name)) << name << ": outside the page's list, not in the table";
  for (const auto& [window, allowed] : permissions.allowed)
    for (const std::string& name : allowed)
      if (!name.starts_with("plugin:"))
        EXPECT_TRUE(table.count(name)) << window << " may call " << name << ", no command has it";
}

// Every name selects its own entry, and nothing but a whole, exact name
// selects anything: near misses of every name (one character short, one
// more, another case, padded) find nothing unless they are names themselves.
TEST(CommandTable, SelectionIsExact) {
  std::set<std::string> names;
  for (const mq::CommandEntry& e : mq::command_table()) names.insert(e.name);
  for (const mq::CommandEntry& e : mq::command_table()) {
    EXPECT_EQ(mq::find_command(e.name), &e) << e.name;
    const std::string name = e.name;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& miss : {name.substr(0, name.size() - 1), name.substr(1), name + "s", name + " ", " " + name,
                                    upper, name + std::string(1, '\0')}) {
      if (names.count(miss)) continue;
      EXPECT_EQ(mq::find_command(miss), nullptr) << e.name << " -> [" << miss << "]";
    }
  }
  for (const char* miss : {"", "a", "_"}) EXPECT_EQ(mq::find_command(miss), nullptr) << miss;
  EXPECT_EQ(mq::find_command(std::string(200, 'a')), nullptr);
}

TEST(Dispatcher, UnknownNamesAreNotHandled) {
  mq::Call call;
  call.command = "no_such_command";
  bool replied = false;
  call.resolver = [&](mq::Reply) { replied = true; };
  mq::testing::CommandHarness h;  // services installed
  EXPECT_FALSE(mq::dispatch_command(std::move(call)));
  EXPECT_FALSE(replied);
}

TEST(Dispatcher, BridgeRefusesUnpermittedAndUnknownNames) {
  mq::testing::CommandHarness h;
  EXPECT_EQ(h.outcome("no_such_command"), "ERR \"Command no_such_command not allowed by ACL\"");
  EXPECT_EQ(h.outcome("Diagnostics_info"), "ERR \"Command Diagnostics_info not allowed by ACL\"");
  EXPECT_EQ(h.outcome("diagnostics_info", "{}", "sounding-board"),
            "ERR \"Command diagnostics_info not allowed by ACL\"");
  EXPECT_EQ(h.outcome("save_file", "{}", "sounding-board"), "ERR \"Command save_file not allowed by ACL\"");
  EXPECT_EQ(h.outcome("diagnostics_info", "{}", "other"), "ERR \"Command diagnostics_info not allowed by ACL\"");
  // A permitted plug-in key that no command handles reaches "not found".
  EXPECT_EQ(h.outcome("plugin:menu|new"), "ERR \"Command plugin:menu|new not found\"");
}

// Whatever a command throws becomes a rejection carrying its own text;
// only what is no std::exception gets the generic sentence.
TEST(Dispatcher, AFailureIsRejectedWithItsOwnText) {
  mq::testing::CommandHarness h;
  const struct {
    const char* what;
    mq::CommandWrapper run;
    std::string message;
  } cases[] = {
      {"runtime error", [](mq::CommandContext&) -> mq::Reply { throw std::runtime_error("The disk is full."); },
       "The disk is full."},
      {"engine data error",
       [](mq::CommandContext&) -> mq::Reply { throw parsel::JsonError("expected a value at line 2 column 3", 2, 3); },
       "expected a value at line 2 column 3"},
      {"not an exception", [](mq::CommandContext&) -> mq::Reply { throw 42; },
       "The command failed with an internal error."},
  };
  for (const auto& c : cases) {
    const mq::CommandEntry entry{"failing", mq::CommandMode::Sync, c.run};
    mq::Call call;
    call.command = "failing";
    const mq::Reply reply = mq::run_command_entry(entry, call, mq::command_services());
    EXPECT_FALSE(reply.ok()) << c.what;
    EXPECT_EQ(reply.message, c.message) << c.what;
  }
}

TEST(Dispatcher, SynchronousCommandsReplyBeforeDispatchReturns) {
  mq::testing::CommandHarness h;
  mq::Call call;
  call.command = "take_open_urls";
  std::string reply;
  call.resolver = [&](mq::Reply r) { reply = r.value_json; };
  EXPECT_TRUE(mq::dispatch_command(std::move(call)));
  EXPECT_EQ(reply, "[]");
}

TEST(Dispatcher, AsynchronousCommandsReplyFromATaskExactlyOnce) {
  mq::testing::CommandHarness h;
  constexpr int kCalls = 40;
  std::atomic<int> replies{0};
  std::promise<void> all;
  const auto main_thread = std::this_thread::get_id();
  std::atomic<bool> off_main{true};
  for (int i = 0; i < kCalls; ++i) {
    mq::Call call;
    call.command = "sondrel_inbox_discard";
    call.arguments = "{\"id\":\"x\",\"expectedRevision\":\"r\"}";
    call.resolver = [&](mq::Reply r) {
      if (std::this_thread::get_id() == main_thread) off_main = false;
      EXPECT_EQ(r.value_json, "\"unsupported\"");
      if (++replies == kCalls) all.set_value();
    };
    EXPECT_TRUE(mq::dispatch_command(std::move(call)));
  }
  ASSERT_EQ(all.get_future().wait_for(mq::testing::kReplyHangLimit), std::future_status::ready);
  EXPECT_TRUE(off_main);
  EXPECT_EQ(replies, kCalls);
}

TEST(Dispatcher, TakeOpenUrlsDrainsTheQueue) {
  mq::testing::CommandHarness h;
  EXPECT_EQ(h.outcome("take_open_urls"), "OK []");
  mq::queue_open_url("https://a.example/");
  mq::queue_open_url("mailto:b@example.org");
  EXPECT_EQ(h.outcome("take_open_urls"), "OK [\"https://a.example/\",\"mailto:b@example.org\"]");
  EXPECT_EQ(h.outcome("take_open_urls"), "OK []");
}

TEST(Dispatcher, ProposalInboxReadsArgumentsThenAnswersUnsupported) {
  mq::testing::CommandHarness h;
  EXPECT_EQ(h.outcome("sondrel_inbox_scan", "{\"registered\":[]}"), "ERR \"unsupported\"");
  EXPECT_EQ(h.outcome("sondrel_inbox_scan", "{\"registered\":[\"a\",\"b\"]}"), "ERR \"unsupported\"");
  EXPECT_EQ(h.outcome("sondrel_inbox_resolve", "{\"id\":\"a\",\"status\":\"done\",\"expectedRevision\":\"r\"}"),
            "ERR \"unsupported\"");
  EXPECT_EQ(h.outcome("sondrel_inbox_discard", "{\"id\":\"a\"}"),
            "ERR \"invalid args `expectedRevision` for command `sondrel_inbox_discard`: command "
            "sondrel_inbox_discard missing required key expectedRevision\"");
}

// A lone surrogate in a page string (or a stray byte) must not cost the
// call its arguments: it reads as U+FFFD.
TEST(Dispatcher, LoneSurrogatesAndBadBytesDoNotLoseTheArguments) {
  mq::testing::CommandHarness h;
  for (const char* args : {"{\"registered\":[\"a\\ud800\"]}", "{\"registered\":[\"\\udc00\\\\ud800\"]}",
                           "{\"registered\":[\"\\ud83d\\ude00\"]}", "{\"registered\":[\"caf\xe9\"]}"}) {
    EXPECT_EQ(h.outcome("sondrel_inbox_scan", args), "ERR \"unsupported\"") << args;
  }
  mq::queue_open_url("x");
  EXPECT_EQ(h.outcome("take_open_urls", "{\"bad\":\"\\ud800\"}"), "OK [\"x\"]");
}

TEST(Dispatcher, QuickCaptureStatusComesFromTheShell) {
  mq::testing::CommandHarness h;
  h.shell.set_quick_capture_status({false, "Ctrl+Alt+Space", "Global shortcuts need an X11 display"});
  EXPECT_EQ(h.outcome("get_quick_capture_shortcut_status"),
            "OK {\"registered\":false,\"shortcut\":\"Ctrl+Alt+Space\",\"error\":\"Global shortcuts need an X11 "
            "display\"}");
}

TEST(Dispatcher, EveryAreaIsBuiltAndReadsItsArgumentsFirst) {
  mq::testing::CommandHarness h;
  EXPECT_EQ(h.outcome("plan_replace", "{\"dir\":\"/d\",\"find\":\"t\"}"),
            "ERR \"invalid args `options` for command `plan_replace`: command plan_replace "
            "missing required key options\"");
  EXPECT_EQ(h.outcome("undo_replace", "{\"dir\":\"/d\",\"checkpointId\":\"c\",\"files\":[{\"file\":\"a.md\"}]}"),
            "ERR \"invalid args `files` for command `undo_replace`: missing field `revision`\"");
  EXPECT_EQ(h.outcome("scan_workspace_intelligence", "{\"dir\":5}"),
            "ERR \"invalid args `dir` for command `scan_workspace_intelligence`: invalid type: integer `5`, "
            "expected a string\"");
}

}  // namespace
