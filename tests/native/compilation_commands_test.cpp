/*
 * Runs the manifest, prepare, export and compile commands through the command harness against real
 * folders on disk, and compares their reply lines, the files written and the dialogs recorded. A
 * test first scripts the save dialog's answer, then runs the command, then looks at the result;
 * without a scripted path the dialog counts as cancelled. The expected replies rest on three small
 * documents written before each test, so changing their text changes the counts and the compiled
 * manuscript too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/base/json_writer.h"
#include "lib/base/json_writer.h"
#include "update_lock/update_lock.h"
#include "native/support/command_harness.h"
#include "native/support/storage_fixture.h"

namespace {

using storage_test::read_text;
using storage_test::ScratchFolder;
using storage_test::write_text;
namespace fs = std::filesystem;
using mq::json_string;

// Holds the workspace, a separate folder for output and the harness. Tests that change a document
// or add a manifest do so in their own workspace, as gtest makes a new fixture object for each
// test.
class CompilationCommands : public ::testing::Test {
 protected:
  // The word count of 8 expected below comes from these texts split at whitespace: 5 + 2 + 1, with
  // the heading's # counted as a word.
  void SetUp() override {
    write_text(folder / "one.md", "# One\n\nFirst words here.");
    write_text(folder / "two.md", "Second *part*.");
    write_text(folder / "three.md", "Third.");
  }
  // Already quoted and escaped as a JSON string, so callers join it into the arguments without
  // adding quotes.
  std::string dir() const { return json_string(folder.str()); }
  // Format and content are plain text and get quoted here, but metadata is inserted as raw JSON.
  // An empty metadata leaves the key out altogether, while the text null sends an explicit null;
  // the Word export tests need both.
  std::string export_args(const std::string& format, const std::string& content,
                          const std::string& metadata = "") const {
    return "{\"dir\":" + dir() + ",\"title\":\"The Long Road\",\"documents\":[\"one.md\",\"two.md\",\"three.md\"]," +
           "\"format\":" + json_string(format) + ",\"content\":" + json_string(content) +
           (metadata.empty() ? "" : ",\"metadata\":" + metadata) + "}";
  }
  // The three documents in the order listed, with a blank line between them. A Word export is
  // accepted only if the content sent equals this text, so it must follow the texts in SetUp.
  std::string compiled() const { return "# One\n\nFirst words here.\n\nSecond *part*.\n\nThird."; }
  // The counts are fixed, so this fits only exports of all three documents with their SetUp texts.
  std::string ok_result(const fs::path& path) const {
    return "OK {\"cancelled\":false,\"path\":" + json_string(path.string()) + ",\"documentCount\":3,\"wordCount\":8}";
  }

  // Output goes to a folder apart from the sources, so that an export changes no document unless a
  // test picks such a path on purpose. The harness is declared last and so is destroyed first,
  // while both folders still exist.
  ScratchFolder out_folder;
  ScratchFolder folder;
  mq::testing::CommandHarness h;
};

TEST_F(CompilationCommands, ReadManifestRepliesNullTheManifestOrItsMessage) {
  EXPECT_EQ(h.outcome("read_compilation_manifest", "{\"dir\":" + dir() + "}"), "OK null");
  write_text(folder / "mossquill-manifest.json", "{\"documents\":[\"b.md\"],\"title\":\" T \",\"version\":1}");
  // The reply has its own key order, whatever the order in the file, and keeps the title's spaces.
  // No b.md exists in the workspace, so reading a manifest does not check its documents.
  EXPECT_EQ(h.outcome("read_compilation_manifest", "{\"dir\":" + dir() + "}"),
            "OK {\"version\":1,\"title\":\" T \",\"documents\":[\"b.md\"]}");
  write_text(folder / "mossquill-manifest.json", "{\"documents\":[\"b.md\"],\"title\":\"T\",\"version\":2}");
  EXPECT_EQ(h.outcome("read_compilation_manifest", "{\"dir\":" + dir() + "}"),
            "ERR \"Unsupported manifest version 2; expected version 1\"");
}

TEST_F(CompilationCommands, PrepareRepliesTheManuscriptWithoutItsPaths) {
  // Unlike reading the manifest, preparing trims the title: " The Long Road " comes back without
  // its outer spaces.
  EXPECT_EQ(h.outcome("prepare_compilation",
                      "{\"dir\":" + dir() +
                          ",\"title\":\" The Long Road \",\"documents\":[\"one.md\",\"two.md\",\"three.md\"]}"),
            "OK {\"title\":\"The Long Road\",\"content\":" + json_string(compiled()) +
                ",\"documentCount\":3,\"wordCount\":8}");
  EXPECT_EQ(h.outcome("prepare_compilation", "{\"dir\":" + dir() + ",\"title\":\"T\",\"documents\":[]}"),
            "ERR \"Manifest documents must contain between 1 and 2000 Markdown paths\"");
  EXPECT_TRUE(h.shell.calls().empty());
}

TEST_F(CompilationCommands, ExportRefusesBeforeReadingAnything) {
  // 67108865 is 64 * 1024 * 1024 + 1, one byte over the limit. Metadata may also be an array read
  // by position; its third item is the contact, here 1001 characters against a limit of 1000.
  const std::pair<std::string, std::string> cases[] = {
      {export_args("pdf", "x"), "Unsupported compilation format"},
      {export_args("MD", "x"), "Unsupported compilation format"},
      {export_args("md", std::string(67108865, 'x')), "Compilation output exceeds the 64 MiB limit"},
      {export_args("docx", compiled()), "Word export needs manuscript details"},
      {export_args("docx", compiled(), "null"), "Word export needs manuscript details"},
      {export_args("docx", compiled(), "{\"author\":\"a\\nb\"}"), "Author must be a single line"},
      {export_args("docx", compiled(), "[\"\",\"\",\"" + std::string(1001, 'c') + "\"]"),
       "Contact must be at most 1000 characters"},
  };
  for (const auto& [args, message] : cases)
    EXPECT_EQ(h.outcome("export_compilation", args), "ERR " + json_string(message));
  // Five items are more than the record's four fields, so the reader refuses them. Only the first
  // 40 characters are compared, which end just after the word command, leaving the detailed reason
  // open.
  EXPECT_EQ(
      h.outcome("export_compilation", export_args("docx", compiled(), "[\"a\",\"b\",\"c\",\"d\",\"e\"]")).substr(0, 40),
      "ERR \"invalid args `metadata` for command");
  EXPECT_TRUE(h.shell.calls().empty());
}

TEST_F(CompilationCommands, ExportWritesTheSentContentWithTheFormatsDialog) {
  const fs::path out = out_folder / "book.md";
  // The answer has to be in place before the command runs, because the dialog opens and is
  // answered within that call.
  h.shell.script_save_dialog(out.string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "what the page sent", "{\"author\":\"A\"}")),
            ok_result(out));
  EXPECT_EQ(read_text(out), "what the page sent");
  h.shell.script_save_dialog((out_folder / "page.html").string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("html", "<p>x</p>")), ok_result(out_folder / "page.html"));
  const auto calls = h.shell.calls();
  ASSERT_EQ(calls.size(), 2u);
  // A recorded dialog holds its title, the suggested file name and the filter, divided by bars.
  // The name comes from the manuscript's title with hyphens for spaces.
  EXPECT_EQ(calls[0], "save_dialog Export compiled manuscript|The-Long-Road.md|Markdown:md");
  EXPECT_EQ(calls[1], "save_dialog Export compiled manuscript|The-Long-Road.html|HTML:html");
}

TEST_F(CompilationCommands, CancelledDialogRepliesTheCounts) {
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "x")),
            "OK {\"cancelled\":true,\"path\":null,\"documentCount\":3,\"wordCount\":8}");
  // The manifest may be an array as well, read by position as version, title and documents.
  write_text(folder / "mossquill-manifest.json", "[1,\"T\",[\"one.md\",\"two.md\",\"three.md\"]]");
  EXPECT_EQ(h.outcome("compile_workspace", "{\"dir\":" + dir() + "}"),
            "OK {\"cancelled\":true,\"path\":null,\"documentCount\":3,\"wordCount\":8}");
}

TEST_F(CompilationCommands, ExtensionIsAddedOnlyWhenMissingAndNeverReplacesSilently) {
  h.shell.script_save_dialog((out_folder / "book").string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "x")), ok_result(out_folder / "book.md"));
  // The same choice again: book now leads to a book.md that exists, a name the user did not pick
  // in the dialog, so the export is refused and the first file keeps its x.
  h.shell.script_save_dialog((out_folder / "book").string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "y")),
            "ERR \"The output path with its extension already exists; choose that exact file name to confirm "
            "replacement\"");
  EXPECT_EQ(read_text(out_folder / "book.md"), "x");
  h.shell.script_save_dialog((out_folder / "book.txt").string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "y")),
            "ERR \"Compilation output must use the .md extension\"");
  // The extension is right here, but the chosen path is one of the documents being exported.
  h.shell.script_save_dialog((folder / "two.md").string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "y")),
            "ERR \"Compilation output cannot replace a source document\"");
  EXPECT_EQ(read_text(folder / "two.md"), "Second *part*.");
}

TEST_F(CompilationCommands, MarkdownExportWritesTheSentTextButCountsTheDisk) {
  write_text(folder / "three.md", "Third, now longer.");
  h.shell.script_save_dialog((out_folder / "b.md").string());
  // The count is 5 + 2 + 3 = 10 because three.md now has three words on disk; the one word sent by
  // the page does not enter into it.
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "stale")),
            "OK {\"cancelled\":false,\"path\":" + json_string((out_folder / "b.md").string()) +
                ",\"documentCount\":3,\"wordCount\":10}");
  EXPECT_EQ(read_text(out_folder / "b.md"), "stale");
}

TEST_F(CompilationCommands, WordExportOfChangedDocumentsIsRefusedBeforeTheDialog) {
  h.shell.script_save_dialog((out_folder / "b.docx").string());
  // One added newline is enough to make the sent content differ from the documents on disk.
  EXPECT_EQ(h.outcome("export_compilation", export_args("docx", compiled() + "\n", "{}")),
            "ERR \"A document changed while preparing the export; export again\"");
  EXPECT_TRUE(h.shell.calls().empty());
}

TEST_F(CompilationCommands, WordExportWritesAPackage) {
  const fs::path out = out_folder / "book.docx";
  h.shell.script_save_dialog(out.string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("docx", compiled(), "{\"author\":\"Ann Lee\"}")),
            ok_result(out));
  // A .docx file is a ZIP archive, which begins with the letters PK.
  EXPECT_EQ(read_text(out).substr(0, 2), "PK");
  EXPECT_EQ(h.shell.calls().at(0), "save_dialog Export compiled manuscript|The-Long-Road.docx|Word document:docx");
}

TEST_F(CompilationCommands, ADocumentOnItsOwnIsOfferedUnderItsOwnName) {
  write_text(folder / "Part 1/Chapter 2.md", "Alone.");
  // The documents are passed as raw JSON, so that a case can list one or two, while the scope is
  // plain text and quoted here.
  const auto args = [&](const std::string& documents, const std::string& scope) {
    return "{\"dir\":" + dir() + ",\"title\":\"The Long Road\",\"documents\":" + documents +
           ",\"format\":\"docx\",\"content\":\"Alone.\",\"metadata\":{},\"scope\":" + json_string(scope) + "}";
  };
  h.shell.script_save_dialog(std::nullopt);
  EXPECT_EQ(h.outcome("export_compilation", args("[\"Part 1/Chapter 2.md\"]", "document")),
            "OK {\"cancelled\":true,\"path\":null,\"documentCount\":1,\"wordCount\":1}");
  ASSERT_EQ(h.shell.calls().size(), 1u);
  // With the scope "document" the suggestion comes from the file's own name, without its folder
  // and with its space kept, not from the title.
  EXPECT_EQ(h.shell.calls().at(0), "save_dialog Export document as Word|Chapter 2.docx|Word document:docx");
  const std::pair<std::string, std::string> refused[] = {
      {args("[\"one.md\",\"two.md\"]", "document"), "A document export takes exactly one document"},
      {args("[\"one.md\"]", "chapter"), "Unsupported export scope"},
  };
  for (const auto& [request, message] : refused)
    EXPECT_EQ(h.outcome("export_compilation", request), "ERR " + json_string(message));
  // Still the one dialog from the first export, so neither refused request opened another.
  EXPECT_EQ(h.shell.calls().size(), 1u);
}

TEST_F(CompilationCommands, DeletedDocumentFailsEveryFormat) {
  // The page sends the HTML itself, yet a listed document that is gone from disk still fails the
  // export.
  fs::remove(folder / "two.md");
  EXPECT_EQ(h.outcome("export_compilation", export_args("html", "x")), "ERR \"File does not exist\"");
}

TEST_F(CompilationCommands, CompileWorkspaceWritesTheManuscriptUnderTheGuard) {
  EXPECT_EQ(h.outcome("compile_workspace", "{\"dir\":" + dir() + "}"), "ERR \"No mossquill-manifest.json found\"");
  write_text(folder / "mossquill-manifest.json",
             "{\"version\":1,\"title\":\"The Long Road\",\"documents\":[\"one.md\",\"two.md\",\"three.md\"]}");
  h.shell.script_save_dialog((out_folder / "whole").string());
  EXPECT_EQ(h.outcome("compile_workspace", "{\"dir\":" + dir() + "}"), ok_result(out_folder / "whole.md"));
  // No content is sent with this command: title and document list come from the manifest, the text
  // from the disk.
  EXPECT_EQ(read_text(out_folder / "whole.md"), compiled());
  EXPECT_EQ(h.shell.calls().at(0), "save_dialog Export compiled manuscript|The-Long-Road.md|Markdown:md");

  h.shell.script_save_dialog((out_folder / "whole").string());
  EXPECT_EQ(h.outcome("compile_workspace", "{\"dir\":" + dir() + "}"),
            "ERR \"The .md output path already exists; choose that exact file name to confirm replacement\"");

  // The folder is created first, so that the refusal cannot be put down to a missing directory.
  fs::create_directories(folder / ".mossquill");
  h.shell.script_save_dialog((folder / ".mossquill/x.md").string());
  EXPECT_EQ(h.outcome("compile_workspace", "{\"dir\":" + dir() + "}"),
            "ERR \"Compilation output cannot be written inside a .mossquill folder\"");
  EXPECT_FALSE(fs::exists(folder / ".mossquill/x.md"));
}

TEST_F(CompilationCommands, BothExportsStopAtTheWriteWhileAnUpdateInstalls) {
  write_text(folder / "mossquill-manifest.json", "[1,\"T\",[\"one.md\"]]");
  // The lock lies outside the fixture, so the flag must be cleared again before the test ends. The
  // checks until then are EXPECTs, which carry on after a failure and so still reach that line.
  mq::process_update_lock().set_installing(true);
  h.shell.script_save_dialog((out_folder / "a.md").string());
  EXPECT_EQ(h.outcome("export_compilation", export_args("md", "x")), "ERR \"locked\"");
  h.shell.script_save_dialog((out_folder / "b.md").string());
  EXPECT_EQ(h.outcome("compile_workspace", "{\"dir\":" + dir() + "}"), "ERR \"locked\"");
  EXPECT_EQ(h.outcome("read_compilation_manifest", "{\"dir\":" + dir() + "}").substr(0, 3), "OK ");
  mq::process_update_lock().set_installing(false);
  // Both dialogs were shown, so the lock stops the exports only after a path was chosen, and no
  // file is left behind.
  EXPECT_EQ(h.shell.calls().size(), 2u);
  EXPECT_FALSE(fs::exists(out_folder / "a.md"));
  EXPECT_FALSE(fs::exists(out_folder / "b.md"));
}

}  // namespace
