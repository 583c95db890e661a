/*
 * Sends plug-in commands through a CommandHarness and compares the whole reply, which is "OK " or
 * "ERR " followed by JSON. The harness's shell opens no real windows or dialogs: it answers
 * dialogs from scripted replies and records each operation as a line of text, so a test can check
 * both what the caller was told and what was done. Recorded calls pile up until clear_calls(), and
 * window state outlives that. Each test makes its own harness, so nothing passes from one to the
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/support/command_harness.h"

namespace {

// The shell's plug-in commands go through the same dispatcher and argument
// readers as every other command: a wrong type is refused with the readers'
// sentence, and the work's own refusals keep their texts.
TEST(PluginCommands, ArgumentsAreReadByTheCommonReaders) {
  mq::testing::CommandHarness h;
  // A wrong type deep inside an argument is reported under the argument's own name: a string for
  // "extensions" is an error in `filters`. Closing an unknown rid is no error and answers false.
  // The last two rows show the order of the checks: a key the window lacks is refused by the ACL,
  // while one it holds but that has no command behind it is "not found".
  const struct {
    const char* command;
    const char* args;
    const char* window;
    std::string outcome;
  } cases[] = {
      {"plugin:event|listen", "{}", "main",
       "ERR \"invalid args `event` for command `plugin:event|listen`: command plugin:event|listen missing required "
       "key event\""},
      {"plugin:event|emit_to", R"({"target":7,"event":"x"})", "main",
       "ERR \"invalid args `target` for command `plugin:event|emit_to`: invalid type: integer `7`, expected a "
       "string\""},
      {"plugin:event|emit_to", R"({"target":"main","event":"bad name","payload":null})", "main",
       R"(ERR "Event names may use only letters, digits, \"-\", \"/\", \":\" and \"_\".")"},
      {"plugin:dialog|open", R"({"directory":"yes"})", "main",
       "ERR \"invalid args `directory` for command `plugin:dialog|open`: invalid type: string \\\"yes\\\", expected "
       "a boolean\""},
      {"plugin:dialog|open", R"({"directory":false})", "main", "ERR \"Only a single folder can be chosen here.\""},
      {"plugin:dialog|open", R"({"directory":true,"multiple":true})", "main",
       "ERR \"Only a single folder can be chosen here.\""},
      {"plugin:dialog|save", R"({"filters":[{"name":"JSON","extensions":"json"}]})", "main",
       "ERR \"invalid args `filters` for command `plugin:dialog|save`: invalid type: string \\\"json\\\", expected "
       "a sequence\""},
      {"plugin:dialog|message", R"({"message":"m","buttons":[1]})", "main",
       "ERR \"invalid args `buttons` for command `plugin:dialog|message`: invalid type: integer `1`, expected a "
       "string\""},
      {"plugin:window|set_always_on_top", R"({"value":"yes"})", "main",
       "ERR \"Always on Top needs a value of true or false.\""},
      {"plugin:updater|download", R"({"rid":-1})", "main",
       "ERR \"invalid args `rid` for command `plugin:updater|download`: invalid value: integer `-1`, expected "
       "u64\""},
      {"plugin:opener|open_url", R"({"url":"file:///etc/passwd"})", "main",
       "ERR \"Not allowed to open url file:///etc/passwd\""},
      {"plugin:app|version", "{}", "main", "OK \"0.2.0\""},
      {"plugin:app|name", "{}", "main", "OK \"mossquill\""},
      {"plugin:app|identifier", "{}", "main", "OK \"com.mossquill.desktop\""},
      {"plugin:resources|close", R"({"rid":123456})", "main", "OK false"},
      // The permissions still come first.
      {"plugin:event|emit", R"({"event":"x","payload":null})", "sounding-board",
       "ERR \"Command plugin:event|emit not allowed by ACL\""},
      {"plugin:menu|new", "{}", "main", "ERR \"Command plugin:menu|new not found\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(h.outcome(c.command, c.args, c.window), c.outcome) << c.command << " " << c.args;
}

// Each works on the window that called it, through the shell's operations.
TEST(PluginCommands, TheCallingWindowIsTheOneActedOn) {
  mq::testing::CommandHarness h;
  // The harness starts with main open. The second window has to be added for the emit row, which
  // expects one delivery to each open window.
  h.shell.add_window("sounding-board");
  const struct {
    const char* command;
    const char* args;
    const char* window;
    // The expected records, with the operation first and the window it acted on second. That
    // window is the caller, except for the emits: emit_to from main is recorded against its
    // target, and emit against each open window. A payload left out is sent as null.
    std::vector<std::string> calls;
  } cases[] = {
      {"plugin:event|listen",
       R"({"event":"mossquill:close-requested"})",
       "main",
       {"listen_event main mossquill:close-requested"}},
      {"plugin:event|unlisten", R"({"event":"e2e:x"})", "sounding-board", {"unlisten_event sounding-board e2e:x"}},
      {"plugin:window|start_dragging", "{}", "sounding-board", {"start_dragging sounding-board"}},
      {"plugin:window|set_always_on_top", R"({"value":true})", "main", {"set_keep_above main true"}},
      {"plugin:window|destroy", "{}", "main", {"destroy_window main"}},
      {"plugin:webview|print", "{}", "main", {"print_window main"}},
      {"plugin:event|emit_to",
       R"({"target":"sounding-board","event":"e2e:n","payload":{"n":1}})",
       "main",
       {"emit_event sounding-board e2e:n {\"n\":1}"}},
      // A window that is not open receives nothing, and the call still succeeds.
      {"plugin:event|emit_to", R"({"target":"gone","event":"e2e:n"})", "main", {}},
      {"plugin:event|emit",
       R"({"event":"e2e:all"})",
       "main",
       {"emit_event main e2e:all null", "emit_event sounding-board e2e:all null"}},
  };
  for (const auto& c : cases) {
    // All rows share one harness, so without this each comparison would also see the calls of the
    // rows before it. Destroying main is only recorded; it still receives the emit row's event
    // afterwards.
    h.shell.clear_calls();
    EXPECT_EQ(h.outcome(c.command, c.args, c.window), "OK null") << c.command;
    EXPECT_EQ(h.shell.calls(), c.calls) << c.command;
  }
  // True here depends on the set_always_on_top row above, whose setting clear_calls() leaves in
  // place. The arguments left out default to a call from main.
  EXPECT_EQ(h.outcome("plugin:window|is_always_on_top"), "OK true");
  EXPECT_EQ(h.outcome("plugin:window|set_always_on_top", R"({"value":false})"), "OK null");
  EXPECT_EQ(h.outcome("plugin:window|is_always_on_top"), "OK false");
}

TEST(PluginCommands, DialogsAnswerWithTheWritersChoice) {
  mq::testing::CommandHarness h;
  h.shell.script_folder_dialog("/home/w/novel");
  // A null title counts as no title: the record checked at the end shows the same default wording
  // for this call and the next.
  EXPECT_EQ(h.outcome("plugin:dialog|open", R"({"directory":true,"multiple":false,"title":null})"),
            "OK \"/home/w/novel\"");
  // A scripted answer serves one dialog only. This second one has none left and answers null,
  // which is no error.
  EXPECT_EQ(h.outcome("plugin:dialog|open", R"({"directory":true})"), "OK null");
  h.shell.script_save_dialog("/tmp/out.json");
  EXPECT_EQ(h.outcome("plugin:dialog|save",
                      R"({"title":"Export","defaultPath":"s.json","filters":[{"name":"JSON","extensions":["json"]}]})"),
            "OK \"/tmp/out.json\"");
  // The scripted number comes back to the caller unchanged, as a number and not as a button's
  // label.
  h.shell.script_message_box(1);
  EXPECT_EQ(h.outcome("plugin:dialog|message", R"({"message":"Quit?","kind":"warning","buttons":["No","Yes"]})"),
            "OK 1");
  // The calls of the whole test in order, including the folder dialog that had no scripted answer.
  // The save dialog's parts are joined by "|", with its filter written as name:extension. The
  // message box gave no title, so the program's name stands in its place.
  EXPECT_EQ(h.shell.calls(),
            (std::vector<std::string>{"folder_dialog Choose a writing folder", "folder_dialog Choose a writing folder",
                                      "save_dialog Export|s.json|JSON:json", "message_box mossquill|Quit?|No,Yes"}));
}

}  // namespace
