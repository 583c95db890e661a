/*
 * Runs the "export_settings" command through a harness whose shell answers the save dialog from a
 * script, then checks both the reply text and what landed on disk. Every test works in its own
 * temporary folder, and export_to joins the two steps whose order matters: script the dialog's
 * answer, then run the command. Replies are plain strings, "OK " or "ERR " followed by JSON, so a
 * test compares either the whole text or just its first three characters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/base/json_writer.h"
#include "native/support/command_harness.h"

namespace {

namespace fs = std::filesystem;

std::string content_args(const std::string& content) { return "{\"content\":" + mq::json_string(content) + "}"; }

class SettingsExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and dir is
    // taken from it only afterwards. A fatal failure in SetUp keeps the test body from running
    // with an empty dir.
    std::string tmpl = (fs::temp_directory_path() / "mq-export-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string export_to(const fs::path& chosen, const std::string& content) {
    h.shell.script_save_dialog(chosen.string());
    return h.outcome("export_settings", content_args(content));
  }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // proves that the file exists.
    s << in.rdbuf();
    return s.str();
  }

  mq::testing::CommandHarness h;
  fs::path dir;
};

TEST_F(SettingsExport, WritesTheContentAndShowsTheDialogAsConfigured) {
  EXPECT_EQ(export_to(dir / "mine.json", "{\"pref-theme\":\"dark\"}"),
            "OK {\"cancelled\":false,\"path\":" + mq::json_string((dir / "mine.json").string()) + "}");
  EXPECT_EQ(read(dir / "mine.json"), "{\"pref-theme\":\"dark\"}");
  const auto calls = h.shell.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "save_dialog Export mossquill settings|mossquill-settings.json|JSON:json");
}

TEST_F(SettingsExport, LimitIsOneMebibyteInclusive) {
  // 1024 * 1024 = 1,048,576 bytes are accepted; one byte more is refused below.
  const std::string exact(1048576, 'x');
  EXPECT_EQ(export_to(dir / "big.json", exact).substr(0, 3), "OK ");
  EXPECT_EQ(fs::file_size(dir / "big.json"), 1048576u);

  // Drops the dialog call of the first export, which would otherwise make the empty check below
  // fail.
  h.shell.clear_calls();
  EXPECT_EQ(h.outcome("export_settings", content_args(exact + "y")), "ERR \"Settings export exceeds the 1 MiB limit\"");
  EXPECT_TRUE(h.shell.calls().empty()) << "no dialog for content over the limit";
  // Counted in bytes: 349,526 three-byte characters are 1,048,578 bytes.
  std::string wide;
  // Counting characters instead would give 349,526, far under the limit, and let this through.
  for (int i = 0; i < 349526; ++i) wide += "\xE2\x82\xAC";
  EXPECT_EQ(h.outcome("export_settings", content_args(wide)), "ERR \"Settings export exceeds the 1 MiB limit\"");
}

TEST_F(SettingsExport, CancelWritesNothing) {
  // A dialog closed without a choice is a successful reply with a null path, not an error.
  h.shell.script_save_dialog(std::nullopt);
  EXPECT_EQ(h.outcome("export_settings", "{\"content\":\"{}\"}"), "OK {\"cancelled\":true,\"path\":null}");
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SettingsExport, ExtensionRule) {
  // A name without an extension gets ".json", and the reply names the file written, not the one
  // chosen.
  EXPECT_EQ(export_to(dir / "backup", "1"),
            "OK {\"cancelled\":false,\"path\":" + mq::json_string((dir / "backup.json").string()) + "}");
  EXPECT_EQ(read(dir / "backup.json"), "1");
  EXPECT_FALSE(fs::exists(dir / "backup"));

  // The dialog confirmed "backup", not "backup.json": refuse and keep the file.
  EXPECT_EQ(export_to(dir / "backup", "2"),
            "ERR \"The output path with its extension already exists; choose that exact file name to confirm "
            "replacement\"");
  EXPECT_EQ(read(dir / "backup.json"), "1");

  // Choosing the exact name replaces it.
  EXPECT_EQ(export_to(dir / "backup.json", "3").substr(0, 3), "OK ");
  EXPECT_EQ(read(dir / "backup.json"), "3");

  // An extension that is already there stays, even when it is not "json".
  EXPECT_EQ(export_to(dir / "backup.txt", "4").substr(0, 3), "OK ");
  EXPECT_EQ(read(dir / "backup.txt"), "4");
  // The leading dot does not start an extension, so ".hidden" counts as having none and becomes
  // ".hidden.json".
  EXPECT_EQ(export_to(dir / ".hidden", "5").substr(0, 3), "OK ");
  EXPECT_EQ(read(dir / ".hidden.json"), "5");
}

TEST_F(SettingsExport, DestinationChecks) {
  fs::create_directories(dir / "novel" / ".mossquill");
  // The folder check is case-sensitive: this spelling is an ordinary folder. The test needs a file
  // system that keeps the two apart.
  fs::create_directories(dir / "novel" / ".Mossquill");
  EXPECT_EQ(export_to(dir / "novel" / ".mossquill" / "s.json", "x"),
            "ERR \"Settings cannot be exported into a .mossquill folder\"");
  EXPECT_FALSE(fs::exists(dir / "novel" / ".mossquill" / "s.json"));
  EXPECT_EQ(export_to(dir / "novel" / ".Mossquill" / "s.json", "x").substr(0, 3), "OK ");

  // A link to a .mossquill folder is resolved before the check.
  fs::create_directory_symlink(dir / "novel" / ".mossquill", dir / "plain");
  EXPECT_EQ(export_to(dir / "plain" / "s.json", "x"), "ERR \"Settings cannot be exported into a .mossquill folder\"");

  std::ofstream(dir / "target.json") << "old";
  fs::create_symlink(dir / "target.json", dir / "link.json");
  // A link as the file itself is refused, while a linked parent folder, further down, is followed.
  EXPECT_EQ(export_to(dir / "link.json", "new"), "ERR \"Settings cannot be exported through a symbolic link\"");
  EXPECT_EQ(read(dir / "target.json"), "old");

  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "linked-parent");
  EXPECT_EQ(export_to(dir / "linked-parent" / "s.json", "via link").substr(0, 3), "OK ");
  EXPECT_EQ(read(dir / "real" / "s.json"), "via link");

  EXPECT_EQ(export_to(dir / "missing" / "s.json", "x"), "ERR \"No such file or directory (os error 2)\"");
  // A bare file name has an empty parent path; it is refused rather than written to the working
  // directory.
  EXPECT_EQ(export_to("s.json", "x"), "ERR \"Export destination has no folder\"");
}

TEST_F(SettingsExport, InvalidUtf8InThePathIsReplaced) {
  // A lone E9 byte is not valid UTF-8. The file on disk keeps that byte, while the reply shows
  // U+FFFD (EF BF BD) in its place, since JSON has to be valid text.
  const fs::path odd = dir / "caf\xE9.json";
  const std::string reply = export_to(odd, "x");
  EXPECT_EQ(reply,
            "OK {\"cancelled\":false,\"path\":" + mq::json_string((dir / "caf\xEF\xBF\xBD.json").string()) + "}");
  EXPECT_EQ(read(odd), "x");
}

}  // namespace
