/*
 * Sends storage commands through the dispatcher as a command name, arguments as JSON text and, for
 * images, a raw body with headers, and compares the JSON or bytes that come back. The command
 * services are installed once, before the first test, and run on the shared runtime. The helper
 * call turns the callback answer into a blocking one, so tests read as plain sequences in which
 * later commands build on files left by earlier ones. Each test has its own scratch folder, whose
 * quoted path is ready to paste into arguments.
 */
#include <cstdint>
#include <future>
#include <gtest/gtest.h>

#include "lib/base/dispatcher.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"
#include "lib/storage/search.h"
#include "native/support/storage_fixture.h"

using storage_test::make_png;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

class Commands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, because the services hold a pointer into the shell and must find it alive in every
    // test.
    static mq::FakeShell shell;
    mq::install_command_services({&shell.ops(), &mq::Runtime::shared()});
  }

  mq::Reply call(const std::string& command, const std::string& arguments,
                 std::optional<std::vector<std::uint8_t>> body = std::nullopt,
                 std::vector<mq::RequestHeader> headers = {}) {
    mq::Call c;
    c.command = command;
    c.arguments = arguments;
    c.body = std::move(body);
    c.headers = std::move(headers);
    // The resolver shares ownership of the promise, so it stays valid whichever thread answers. A
    // promise cannot be copied, while a lambda holding a shared pointer can. It takes one value,
    // so a second answer would throw.
    auto done = std::make_shared<std::promise<mq::Reply>>();
    auto future = done->get_future();
    c.resolver = [done](mq::Reply reply) { done->set_value(std::move(reply)); };
    EXPECT_TRUE(mq::dispatch_command(std::move(c))) << command;
    return future.get();
  }

  // Escapes quotes and backslashes only, which is enough for paths without control characters: a"b
  // becomes "a\"b".
  std::string json(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
      if (ch == '"' || ch == '\\') out.push_back('\\');
      out.push_back(ch);
    }
    return out + "\"";
  }

  ScratchFolder folder;
  // Must stay below folder: members are initialized in the order of declaration, and this one
  // reads folder.
  std::string dir = json(folder.str());
};

}  // namespace

TEST_F(Commands, SaveConflictAndLoadThroughTheDispatcher) {
  mq::Reply saved =
      call("save_file_with_revision",
           "{\"dir\":" + dir + ",\"name\":\"a.md\",\"content\":\"hi\",\"expectedRevision\":null,\"force\":false}");
  ASSERT_TRUE(saved.ok()) << saved.value_json;
  // The revision depends on the modification time, so only the text around it can be compared.
  EXPECT_EQ(saved.value_json.rfind("{\"saved\":true,\"conflict\":false,\"revision\":\"", 0), 0u) << saved.value_json;
  EXPECT_NE(saved.value_json.find("\",\"historyWarning\":null}"), std::string::npos);
  // Cuts out the 64 hex digits that follow the fixed start of the reply.
  const std::string revision =
      saved.value_json.substr(std::string("{\"saved\":true,\"conflict\":false,\"revision\":\"").size(), 64);

  // The file now exists and no expected revision is given, so the save is held back. A conflict is
  // a successful reply that carries the current revision; "hi" is still there when the file is
  // loaded below.
  mq::Reply again =
      call("save_file_with_revision", "{\"dir\":" + dir + ",\"name\":\"a.md\",\"content\":\"x\",\"force\":false}");
  EXPECT_EQ(again.value_json,
            "{\"saved\":false,\"conflict\":true,\"revision\":\"" + revision + "\",\"historyWarning\":null}");

  // expectedRevision may be left out, as above, but force may not.
  mq::Reply missing_force =
      call("save_file_with_revision", "{\"dir\":" + dir + ",\"name\":\"a.md\",\"content\":\"x\"}");
  EXPECT_FALSE(missing_force.ok());
  EXPECT_EQ(
      missing_force.message,
      "invalid args `force` for command `save_file_with_revision`: command save_file_with_revision missing required key force");

  // The unknown key "extra" is ignored.
  EXPECT_EQ(call("load_file_with_revision", "{\"dir\":" + dir + ",\"name\":\"a.md\",\"extra\":1}").value_json,
            "{\"content\":\"hi\",\"revision\":\"" + revision + "\"}");
  EXPECT_EQ(call("get_files", "{\"dir\":" + dir + "}").value_json, "[\"a.md\"]");
  // No such file exists either, so this message shows that the extension is checked first.
  EXPECT_EQ(call("load_file", "{\"dir\":" + dir + ",\"name\":\"nope.txt\"}").message,
            "Only Markdown (.md) files are allowed");
  EXPECT_EQ(call("resolve_workspace_file", "{\"workspace\":" + dir + ",\"path\":\"relative.md\"}").value_json, "null");
}

TEST_F(Commands, HistoryTrashAndCapture) {
  call("save_file", "{\"dir\":" + dir + ",\"name\":\"a.md\",\"content\":\"one\"}");
  // The spaces around the label are trimmed before it becomes the name and part of the summary.
  mq::Reply checkpoint =
      call("create_history_checkpoint", "{\"dir\":" + dir + ",\"name\":\"a.md\",\"label\":\" Mark \"}");
  ASSERT_TRUE(checkpoint.ok()) << checkpoint.value_json;
  EXPECT_NE(checkpoint.value_json.find("\"summary\":\"Checkpoint: Mark\",\"kind\":\"named\",\"name\":\"Mark\"}"),
            std::string::npos);
  mq::Reply listed = call("list_history", "{\"dir\":" + dir + ",\"name\":\"a.md\"}");
  // The automatic save right below a checkpoint of the same content is passed over.
  EXPECT_EQ(listed.value_json, "[" + checkpoint.value_json + "]");
  // Different content this time, so the automatic entry is listed.
  call("save_file", "{\"dir\":" + dir + ",\"name\":\"a.md\",\"content\":\"two\"}");
  listed = call("list_history", "{\"dir\":" + dir + ",\"name\":\"a.md\"}");
  EXPECT_NE(listed.value_json.find("\"kind\":\"auto\",\"name\":null}"), std::string::npos) << listed.value_json;

  EXPECT_EQ(call("delete_file", "{\"dir\":" + dir + ",\"name\":\"a.md\"}").value_json, "null");
  mq::Reply deleted = call("list_deleted_files", "{\"dir\":" + dir + "}");
  EXPECT_NE(deleted.value_json.find("\"originalName\":\"a.md\""), std::string::npos);
  // A missing folder is an error, not an empty list.
  EXPECT_EQ(call("list_deleted_files", "{\"dir\":" + json((folder / "missing").string()) + "}").ok(), false);

  mq::Reply captured =
      call("append_quick_capture", "{\"dir\":" + dir + ",\"content\":\"note\",\"capturedAt\":\"now\"}");
  EXPECT_EQ(captured.value_json.rfind("{\"historyWarning\":null,\"revision\":\"", 0), 0u);
  EXPECT_EQ(read_text(folder / "Quick Capture.md"), "## now\n\nnote\n");
}

TEST_F(Commands, SearchIsAsynchronous) {
  write_text(folder / "a.md", "needle\n");
  // The id is 2^64 - 1, the largest unsigned 64-bit value. A double would round it to 2^64, so it
  // has to be read as an integer.
  mq::Reply hits =
      call("search_files", "{\"dir\":" + dir + ",\"query\":\"NEEDLE\",\"requestId\":18446744073709551615}");
  // The search ignores case, lines count from 1, and the match runs from offset 0 up to but not
  // including 6.
  EXPECT_EQ(hits.value_json, "[{\"file\":\"a.md\",\"line\":1,\"snippet\":\"needle\",\"from\":0,\"to\":6}]");
  // The largest id holds off no search after it once it has answered.
  EXPECT_EQ(call("search_files", "{\"dir\":" + dir + ",\"query\":\"needle\",\"requestId\":4}").value_json,
            hits.value_json);
  EXPECT_FALSE(call("search_files", "{\"dir\":" + dir + ",\"query\":\"x\",\"requestId\":1.5}").ok());
}

TEST_F(Commands, ImagesAndDataFiles) {
  ScratchFolder fresh;
  const std::string fresh_dir = json(fresh.str());
  const std::string png = make_png(800, 600);
  write_text(fresh / "assets/a.png", png);
  // read_asset and save_asset take no folder argument and work in the one set here, so this call
  // has to come first.
  EXPECT_EQ(call("set_current_workspace", "{\"dir\":" + fresh_dir + "}").value_json, "null");
  mq::Reply image = call("read_asset", "{\"relPath\":\"assets/a.png\"}");
  ASSERT_EQ(image.kind, mq::Reply::Kind::Binary);
  // The JSON starts at byte 4 and is 56 characters long, hence the range from 4 to 60.
  EXPECT_EQ(std::string(image.bytes.begin() + 4, image.bytes.begin() + 60),
            "{\"frames\":1,\"height\":600,\"mime\":\"image/png\",\"width\":800}");
  EXPECT_EQ(call("read_asset", "{\"relPath\":\"../a.png\"}").value_json,
            "{\"code\":\"invalid_path\",\"message\":\"Images must be inside the writing folder\"}");

  // The name travels percent-encoded in a header, as the body holds nothing but the image.
  // "My%20Picture.png" is decoded, lowercased and hyphenated into "my-picture-", and what follows
  // that is not pinned.
  mq::Reply stored = call("save_asset", "{}", std::vector<std::uint8_t>(png.begin(), png.end()),
                          {{"X-Mossquill-Name", "My%20Picture.png"}});
  ASSERT_TRUE(stored.ok()) << stored.value_json;
  EXPECT_EQ(stored.value_json.rfind("\"assets/my-picture-", 0), 0u) << stored.value_json;
  EXPECT_EQ(call("save_asset", "{}").value_json,
            "{\"code\":\"invalid_request\",\"message\":\"Image bytes must be sent as a raw body\"}");

  mq::Reply written =
      call("write_workspace_data", "{\"dir\":" + fresh_dir + ",\"name\":\"dictionary.json\",\"content\":\"[]\"}");
  EXPECT_EQ(written.value_json.rfind("{\"conflict\":false,\"revision\":\"", 0), 0u) << written.value_json;
  // Nothing has written compile.json, and its absence is reported as a normal answer with no
  // problem set.
  EXPECT_EQ(call("read_workspace_data", "{\"dir\":" + fresh_dir + ",\"name\":\"compile.json\"}").value_json,
            "{\"present\":false,\"content\":null,\"revision\":null,\"problem\":null}");
}
