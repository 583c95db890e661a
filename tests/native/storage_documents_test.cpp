/*
 * Runs the document commands (list, load, save, rename, delete, quick capture, search) against
 * real scratch folders and checks both their results and what is left on disk. A save carries the
 * revision its caller last loaded: a mismatch returns a conflict with the current revision, while
 * refusals such as a read-only file or a running update are thrown and compared as text through
 * error_of. Trouble in the version history does not fail a save but comes back as historyWarning.
 * Several tests pass the revision of one save into the next, so their steps depend on order.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "update_lock/update_lock.h"
#include "lib/storage/checkpoints.h"
#include "lib/storage/documents.h"
#include "lib/storage/history_versions.h"
#include "lib/storage/os_error.h"
#include "lib/storage/quick_capture.h"
#include "lib/storage/revisions.h"
#include "lib/storage/search.h"
#include "lib/storage/trash.h"
#include "native/support/storage_fixture.h"

using namespace mq::storage;
using storage_test::error_of;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

// Accepts lowercase digits only, so an uppercase digest would fail.
bool is_hex64(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

TEST(StorageDocuments, ListingSkipsWhatTheWriterDoesNotOwn) {
  ScratchFolder folder;
  // Skipped folder names match by exact case: "target" and "node_modules" are passed over,
  // "Target" and "Node_Modules" are listed. The test therefore needs a file system that tells the
  // two spellings apart.
  write_text(folder / "Target/in-target.md", "x");
  write_text(folder / "target/skipped.md", "x");
  write_text(folder / "node_modules/skipped.md", "x");
  write_text(folder / "Node_Modules/kept.md", "x");
  write_text(folder / ".git/skipped.md", "x");
  write_text(folder / ".mossquill/skipped.md", "x");
  write_text(folder / ".hidden.md", "x");
  write_text(folder / "notes.MD", "x");
  write_text(folder / "notes.txt", "x");
  write_text(folder / "apple.md", "x");
  write_text(folder / "Banana.md", "x");
  write_text(folder / "cherry.md", "x");
  // Neither a linked document nor a linked folder may show up; otherwise apple.md and in-target.md
  // would be listed twice.
  ASSERT_EQ(::symlink((folder / "apple.md").c_str(), (folder / "link.md").c_str()), 0);
  ASSERT_EQ(::symlink((folder / "Target").c_str(), (folder / "linked-folder").c_str()), 0);
  fs::path deep = folder.path();
  std::string deep_name;
  // Builds d1/d2/.../d21. The document inside the 20th folder is still listed, the one inside the
  // 21st is too deep.
  for (int level = 1; level <= 21; ++level) {
    deep /= "d" + std::to_string(level);
    deep_name += "d" + std::to_string(level) + "/";
    if (level == 20) write_text(deep / "level20.md", "x");
    if (level == 21) write_text(deep / "level21.md", "x");
  }
  fs::path level20;
  for (int level = 1; level <= 20; ++level) level20 /= "d" + std::to_string(level);

  // The order ignores case: Banana falls between apple and cherry, and the extension .MD counts as
  // a document.
  const std::vector<std::string> expected = {
      "apple.md", "Banana.md",          "cherry.md", level20.string() + "/level20.md", "Node_Modules/kept.md",
      "notes.MD", "Target/in-target.md"};
  EXPECT_EQ(get_files(folder.str()), expected);

  ScratchFolder empty;
  EXPECT_TRUE(get_files(empty.str()).empty());
}

TEST(StorageDocuments, NameSortIgnoresCaseAndKeepsEqualOrder) {
  // b.md and B.md compare equal, so they must keep their input order. The last two names start
  // with the byte 0xC3, above every ASCII letter, so they follow Zeta.md instead of sorting beside
  // "a".
  std::vector<std::string> names = {"b.md", "Zeta.md", "B.md", "alpha.md", "\xC3\x84pfel.md", "\xC3\xA4rger.md"};
  sort_document_names(names);
  EXPECT_EQ(names,
            (std::vector<std::string>{"alpha.md", "b.md", "B.md", "Zeta.md", "\xC3\x84pfel.md", "\xC3\xA4rger.md"}));
}

TEST(StorageDocuments, LoadReportsUndecodableText) {
  ScratchFolder folder;
  write_text(folder / "good.md", "caf\xC3\xA9");
  // Two different faults, both at index 2 after "ab": 0xFF can never start a character, while E2
  // 82 is the start of a three-byte character whose last byte is missing. The loader that returns
  // a revision words them differently.
  write_text(folder / "bad.md", "ab\xFFz");
  write_text(folder / "cut.md", "ab\xE2\x82");
  EXPECT_EQ(load_file(folder.str(), "good.md"), "caf\xC3\xA9");
  EXPECT_EQ(error_of([&] { load_file(folder.str(), "bad.md"); }), "stream did not contain valid UTF-8");
  EXPECT_EQ(error_of([&] { load_file_with_revision(folder.str(), "bad.md"); }),
            "invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_EQ(error_of([&] { load_file_with_revision(folder.str(), "cut.md"); }),
            "incomplete utf-8 byte sequence from index 2");
  const LoadedFile loaded = load_file_with_revision(folder.str(), "good.md");
  EXPECT_EQ(loaded.revision, file_revision(folder / "good.md", loaded.content));
  EXPECT_EQ(error_of([&] { load_file(folder.str(), "missing.md"); }), "File does not exist");
}

TEST(StorageDocuments, SaveChecksTheRevision) {
  ScratchFolder folder;
  // No revision means the file is expected to be new. The save also creates the missing folder
  // Part.
  const SaveResult first = save_file_with_revision(folder.str(), "Part/New.md", "one", std::nullopt, false);
  EXPECT_TRUE(first.saved);
  EXPECT_FALSE(first.conflict);
  ASSERT_TRUE(first.revision && is_hex64(*first.revision));
  EXPECT_FALSE(first.historyWarning.has_value()) << *first.historyWarning;
  EXPECT_EQ(load_file_with_revision(folder.str(), "Part/New.md").revision, *first.revision);

  // The same call again now conflicts, because the file exists. The caller gets the revision on
  // disk and the text stays "one".
  const SaveResult again = save_file_with_revision(folder.str(), "Part/New.md", "two", std::nullopt, false);
  EXPECT_FALSE(again.saved);
  EXPECT_TRUE(again.conflict);
  EXPECT_EQ(again.revision, first.revision);
  EXPECT_EQ(read_text(folder / "Part/New.md"), "one");

  const SaveResult stale = save_file_with_revision(folder.str(), "Part/New.md", "two", std::string(64, 'a'), false);
  EXPECT_TRUE(stale.conflict);
  // A revision for a file that does not exist is a conflict too, with nothing to report back, and
  // the save must not create the file.
  const SaveResult missing = save_file_with_revision(folder.str(), "other.md", "x", *first.revision, false);
  EXPECT_TRUE(missing.conflict);
  EXPECT_FALSE(missing.revision.has_value());
  EXPECT_FALSE(fs::exists(folder / "other.md"));

  const SaveResult next = save_file_with_revision(folder.str(), "Part/New.md", "two", first.revision, false);
  EXPECT_TRUE(next.saved);
  EXPECT_NE(next.revision, first.revision);
  // The last argument forces the save, so the missing revision no longer matters.
  const SaveResult forced = save_file_with_revision(folder.str(), "Part/New.md", "three", std::nullopt, true);
  EXPECT_TRUE(forced.saved);
  EXPECT_EQ(read_text(folder / "Part/New.md"), "three");
}

// Overwrite after a conflict: the version another program wrote is kept in
// the history before the editor's text replaces it, and no save of the same
// burst amends it away.
TEST(StorageDocuments, OverwriteKeepsTheDiskVersionInTheHistory) {
  ScratchFolder folder;
  const SaveResult mine = save_file_with_revision(folder.str(), "a.md", "mine", std::nullopt, false);
  ASSERT_TRUE(mine.saved);
  // Written past the storage code, as another program would do it, so mine.revision is now stale
  // and only the forced save below gets through.
  write_text(folder / "a.md", "theirs");
  const SaveResult forced = save_file_with_revision(folder.str(), "a.md", "mine again", mine.revision, true);
  ASSERT_TRUE(forced.saved);
  EXPECT_FALSE(forced.historyWarning.has_value()) << *forced.historyWarning;
  // This save follows within the same burst and takes the place of "mine again" in the history.
  // That is why three texts are expected below and not four: "mine", "theirs" and "mine, later".
  EXPECT_EQ(save_file_with_revision(folder.str(), "a.md", "mine, later", forced.revision, false).saved, true);
  std::vector<std::string> texts;
  for (const HistoryEntry& entry : list_history(folder.str(), "a.md"))
    texts.push_back(read_version(folder.str(), "a.md", entry.id));
  // All in the same second, so in no particular order.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"mine", "mine, later", "theirs"}));

  // Forcing a save of the version on disk records nothing twice.
  const std::size_t versions = texts.size();
  EXPECT_TRUE(save_file_with_revision(folder.str(), "a.md", "mine, later", std::nullopt, true).saved);
  EXPECT_EQ(list_history(folder.str(), "a.md").size(), versions);

  // When the history can keep the editor's text but not the disk version
  // (no room for that version's text), the save's warning says so.
  std::mt19937 random(1);
  // Random bytes hardly compress, so 4000 of them stay above the child's limit of 1000, while the
  // short text "mine" fits. The fixed seed gives the same bytes on every run.
  std::string incompressible(4000, '\0');
  for (char& c : incompressible) c = static_cast<char>(random());
  write_text(folder / "a.md", incompressible);
  const std::string got = storage_test::in_child_with_file_limit(1000, [&] {
    const SaveResult unkept = save_file_with_revision(folder.str(), "a.md", "mine", std::nullopt, true);
    return std::string(unkept.saved ? "saved: " : "not saved: ") + unkept.historyWarning.value_or("no warning");
  });
  // Only the beginning is compared; the cause after the colon is left open.
  EXPECT_EQ(got.rfind("saved: The version on disk before this save could not be kept in the version history: ", 0), 0u)
      << got;
  EXPECT_EQ(read_text(folder / "a.md"), "mine");
}

TEST(StorageDocuments, SaveKeepsPermissionsAndSurvivesABrokenHistory) {
  ScratchFolder folder;
  write_text(folder / "private.md", "x");
  // The mode is set after the file is written and must still be 0600 after the save, or a private
  // document would become readable by others.
  ASSERT_EQ(::chmod((folder / "private.md").c_str(), 0600), 0);
  save_file(folder.str(), "private.md", "y");
  EXPECT_EQ(storage_test::file_mode(folder / "private.md"), 0600u);

  ScratchFolder broken;
  // A plain file sits where the history folder belongs. The document is still written, and the
  // history error arrives as a warning instead of an exception, from both save functions.
  write_text(broken / ".mossquill/history.git", "not a folder");
  const WriteOutcome outcome = save_file(broken.str(), "a.md", "text");
  EXPECT_EQ(outcome.historyWarning, std::optional<std::string>("History repository must be a real directory"));
  EXPECT_EQ(read_text(broken / "a.md"), "text");
  const SaveResult result = save_file_with_revision(broken.str(), "b.md", "text", std::nullopt, false);
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(result.historyWarning, std::optional<std::string>("History repository must be a real directory"));
}

TEST(StorageDocuments, SavesAreRefusedDuringAnUpdate) {
  ScratchFolder folder;
  mq::process_update_lock().set_installing(true);
  EXPECT_EQ(error_of([&] { save_file(folder.str(), "a.md", "x"); }), "locked");
  EXPECT_EQ(error_of([&] { save_file_with_revision(folder.str(), "a.md", "x", std::nullopt, false); }), "locked");
  EXPECT_EQ(error_of([&] { append_quick_capture(folder.str(), "note", "now"); }), "locked");
  // Cleared before the last checks: the final save expects no file, so it succeeds only if the
  // refused saves above left nothing behind.
  mq::process_update_lock().set_installing(false);
  EXPECT_FALSE(fs::exists(folder / "a.md"));
  EXPECT_TRUE(save_file_with_revision(folder.str(), "a.md", "x", std::nullopt, false).saved);
}

TEST(StorageDocuments, SavingOntoAFolderFailsAndChangesNothing) {
  ScratchFolder folder;
  // The folder has content, and even a forced save must neither replace nor empty it. The message
  // is not pinned down, only that there is one.
  fs::create_directories(folder / "Folder.md/inner");
  EXPECT_NE(error_of([&] { save_file_with_revision(folder.str(), "Folder.md", "x", std::nullopt, true); }), "");
  EXPECT_TRUE(fs::is_directory(folder / "Folder.md/inner"));
}

TEST(StorageDocuments, ResolveWorkspaceFile) {
  ScratchFolder folder;
  write_text(folder / "Part/a.md", "x");
  write_text(folder / ".mossquill/x.md", "x");
  write_text(folder / "a.txt", "x");
  ScratchFolder outside;
  write_text(outside / "o.md", "x");
  // A path through this link resolves to the real location, so Via/a.md and Part/a.md give the
  // same document name and cannot be opened as two documents.
  ASSERT_EQ(::symlink((folder / "Part").c_str(), (folder / "Via").c_str()), 0);
  const std::string root = folder.str();
  EXPECT_EQ(resolve_workspace_file(root, (folder / "Part/a.md").string()), std::optional<std::string>("Part/a.md"));
  EXPECT_EQ(resolve_workspace_file(root, (folder / "Via/a.md").string()), std::optional<std::string>("Part/a.md"));
  // The rest give no document: a file in .mossquill, a wrong extension, a folder, a relative path,
  // a file outside the workspace and an empty root.
  EXPECT_EQ(resolve_workspace_file(root, (folder / ".mossquill/x.md").string()), std::nullopt);
  EXPECT_EQ(resolve_workspace_file(root, (folder / "a.txt").string()), std::nullopt);
  EXPECT_EQ(resolve_workspace_file(root, (folder / "Part").string()), std::nullopt);
  EXPECT_EQ(resolve_workspace_file(root, "Part/a.md"), std::nullopt);
  EXPECT_EQ(resolve_workspace_file(root, (outside / "o.md").string()), std::nullopt);
  EXPECT_EQ(resolve_workspace_file("", (folder / "Part/a.md").string()), std::nullopt);
}

TEST(StorageQuickCapture, AppendsUnderATimestampHeading) {
  ScratchFolder folder;
  // White space around the note and the timestamp is trimmed, and the file is created on first
  // use.
  const WriteOutcome first = append_quick_capture(folder.str(), "  \n first note \n", " 2026-12-15 10:00 ");
  EXPECT_FALSE(first.historyWarning.has_value());
  EXPECT_EQ(read_text(folder / "Quick Capture.md"), "## 2026-12-15 10:00\n\nfirst note\n");
  // Line endings inside the note stay as they are: the \r\n survives, and only the end of the text
  // is normalised to one newline.
  append_quick_capture(folder.str(), "second\r\nline", "later");
  EXPECT_EQ(read_text(folder / "Quick Capture.md"),
            "## 2026-12-15 10:00\n\nfirst note\n\n## later\n\nsecond\r\nline\n");

  // Trailing line breaks of the old text, \n or \r\n, shrink to one blank line before the heading.
  // A text of nothing but line breaks counts as empty, so the heading comes first. Trailing spaces
  // are kept, as the last case shows.
  EXPECT_EQ(quick_capture_document("text\n\n\n\n", "t", "n"), "text\n\n## t\n\nn\n");
  EXPECT_EQ(quick_capture_document("text\r\n", "t", "n"), "text\n\n## t\n\nn\n");
  EXPECT_EQ(quick_capture_document("\n\r\n", "t", "n"), "## t\n\nn\n");
  EXPECT_EQ(quick_capture_document("text  ", "t", "n"), "text  \n\n## t\n\nn\n");
}

TEST(StorageQuickCapture, Limits) {
  ScratchFolder folder;
  struct Case {
    std::string content;
    std::string stamp;
    const char* message;
  } cases[] = {
      {" \n\t ", "t", "Quick capture content must contain 1 to 100000 characters"},
      {std::string(100001, 'x'), "t", "Quick capture content must contain 1 to 100000 characters"},
      {"x", "  ", "Capture timestamp must contain 1 to 100 characters"},
      {"x", std::string(101, 't'), "Capture timestamp must contain 1 to 100 characters"},
      {"x", "a\tb", "Capture timestamp cannot contain control characters"},
      {"x",
       "a\xC2\x85"
       "b",
       "Capture timestamp must contain 1 to 100 characters"},
  };
  // U+0085 is white space and a control character; inside the text it is refused.
  cases[5].message = "Capture timestamp cannot contain control characters";
  for (const Case& c : cases)
    EXPECT_EQ(error_of([&] { append_quick_capture(folder.str(), c.content, c.stamp); }), c.message);
  // Each refusal must come before anything is written, so the file does not exist yet.
  EXPECT_FALSE(fs::exists(folder / "Quick Capture.md"));
  // Both values sit exactly on their limits, 100000 and 100, and are accepted.
  EXPECT_EQ(error_of([&] { append_quick_capture(folder.str(), std::string(100000, 'x'), std::string(100, 't')); }), "");

  // Text that cannot be decoded is refused rather than rewritten, so the odd byte is still there
  // afterwards.
  write_text(folder / "Quick Capture.md", std::string("ok\xFF"));
  EXPECT_EQ(error_of([&] { append_quick_capture(folder.str(), "x", "t"); }), "stream did not contain valid UTF-8");
  EXPECT_EQ(read_text(folder / "Quick Capture.md"), std::string("ok\xFF"));

  // 16777216 is 16 * 1024 * 1024. The file is already at the limit, so even a one-letter note
  // would pass it, and the size must not change.
  write_text(folder / "Quick Capture.md", std::string(16777216, 'x'));
  EXPECT_EQ(error_of([&] { append_quick_capture(folder.str(), "x", "t"); }),
            "Quick Capture.md exceeds the 16777216 byte limit");
  EXPECT_EQ(fs::file_size(folder / "Quick Capture.md"), 16777216u);
}

namespace {

// Runs action on a thread; a command that blocks (the fault under test)
// ends the whole test binary instead of hanging it.
void within_watchdog(const char* what, const std::function<void()>& action) {
  // The launch policy is needed: without it the action might run only when get() is called, on
  // this thread, and the wait would not time it. On a timeout the process must leave through
  // _Exit, because the destructor of this future would wait for the blocked thread.
  auto done = std::async(std::launch::async, action);
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "%s blocked\n", what);
    std::_Exit(1);
  }
  // Rethrows here whatever the action threw on its thread.
  done.get();
}

}  // namespace

// Takes each name through its whole life: save, load, save again, rename away and back, delete.
// The first name holds a line break followed by text shaped like a "key: value" line, which must
// not upset the history. The lengths count bytes with ".md": 252 + 3 = 255 still fits, 253 + 3 =
// 256 is refused.
TEST(StorageDocuments, OddNamesSaveOrAreRefusedUpFront) {
  const std::string components = "Empty and \".\" components are not allowed in file paths";
  struct Case {
    std::string name;
    std::string refusal;  // "" when the name saves
  } cases[] = {
      {"notes\nmossquill-Burst-Start: 9999999999\n.md", ""},
      {"line\r\nfeed\tand\x1b"
       "escape.md",
       ""},
      {"Part One/" + std::string(221, 'x') + ".md", ""},  // 224-byte file name
      {std::string(240, 'y') + ".md", ""},
      {std::string(252, 'z') + ".md", ""},  // 255 bytes, the most a folder entry holds
      {std::string(253, 'w') + ".md", "File name too long (os error 36)"},
      {"a//b.md", components},
      {"a/./b.md", components},
      {"b.md/", components},
  };
  ScratchFolder folder;
  const fs::path ws = fs::canonical(folder.path());
  for (const Case& c : cases) {
    const std::string saved_error =
        error_of([&] { save_file_with_revision(folder.str(), c.name, "first", std::nullopt, false); });
    EXPECT_EQ(saved_error, c.refusal) << c.name;
    if (!c.refusal.empty()) {
      // Deleting must refuse the name with the same message as saving, not with one about a
      // missing file.
      EXPECT_EQ(error_of([&] { delete_file(folder.str(), c.name); }), c.refusal) << c.name;
      continue;
    }
    const LoadedFile loaded = load_file_with_revision(folder.str(), c.name);
    EXPECT_EQ(loaded.content, "first");
    const SaveResult second = save_file_with_revision(folder.str(), c.name, "second", loaded.revision, false);
    EXPECT_TRUE(second.saved) << c.name;
    EXPECT_FALSE(second.historyWarning.has_value()) << c.name << ": " << *second.historyWarning;
    // Two saves in quick succession share one history entry, so 1 is expected after "first" and
    // "second".
    EXPECT_EQ(list_history(folder.str(), c.name).size(), 1u) << c.name;
    // The odd name is tried as the source of a rename and then as its target. The delete at the
    // end frees renamed.md and the folder for the next case.
    EXPECT_EQ(error_of([&] { rename_file(folder.str(), c.name, "renamed.md"); }), "") << c.name;
    EXPECT_EQ(error_of([&] { rename_file(folder.str(), "renamed.md", c.name); }), "") << c.name;
    EXPECT_EQ(error_of([&] { delete_file(folder.str(), c.name); }), "") << c.name;
  }
  EXPECT_TRUE(get_files(folder.str()).empty());
  // Names starting with ".~" are temporaries of a save; none may remain, even for names so long
  // that the prefix would not fit in 255 bytes.
  for (const auto& entry : fs::recursive_directory_iterator(ws))
    EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << entry.path();
  const auto fsck = storage_test::git(ws, "fsck --strict --no-dangling");
  EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST(StorageDocuments, AFifoNamedLikeADocumentNeverBlocks) {
  ScratchFolder folder;
  write_text(folder / "plain.md", "needle here");
  // Opening a FIFO for reading normally waits until some process opens it for writing, and here
  // none ever does. A command that opens the file before checking its type would hang.
  ASSERT_EQ(::mkfifo((folder / "pipe.md").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((folder / "Quick Capture.md").c_str(), 0644), 0);
  const std::string dir = folder.str();
  const std::string not_regular = "pipe.md is not a regular file";
  struct Case {
    const char* command;
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {"load_file", [&] { load_file(dir, "pipe.md"); }, not_regular},
      {"load_file_with_revision", [&] { load_file_with_revision(dir, "pipe.md"); }, not_regular},
      {"save_file_with_revision", [&] { save_file_with_revision(dir, "pipe.md", "x", std::nullopt, false); },
       not_regular},
      {"forced save", [&] { save_file_with_revision(dir, "pipe.md", "x", std::nullopt, true); }, not_regular},
      {"save_file", [&] { save_file(dir, "pipe.md", "x"); }, not_regular},
      {"create_history_checkpoint", [&] { create_history_checkpoint(dir, "pipe.md", "Mark"); }, not_regular},
      {"rename_file", [&] { rename_file(dir, "pipe.md", "other.md"); }, not_regular},
      {"append_quick_capture", [&] { append_quick_capture(dir, "note", "now"); },
       "Quick Capture.md is not a regular file"},
  };
  for (const Case& c : cases) {
    std::string message;
    // The message is written on the other thread but read only after the watchdog has waited for
    // it to finish, so the two do not race.
    within_watchdog(c.command, [&] { message = error_of(c.run); });
    EXPECT_EQ(message, c.message) << c.command;
  }
  // Search passes over what it cannot read and finds the rest.
  std::vector<SearchHit> hits;
  within_watchdog("search_files", [&] { hits = search_files(dir, "needle", 1u << 30); });
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].file, "plain.md");
  struct stat st;
  // lstat does not open the file, so it cannot block. The pipe must still be a pipe: even the
  // forced save may not put a regular file in its place.
  ASSERT_EQ(::lstat((folder / "pipe.md").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(StorageDocuments, ReadOnlyDocumentsAreNotReplaced) {
  ScratchFolder folder;
  write_text(folder / "Locked.md", "kept");
  write_text(folder / "Quick Capture.md", "kept\n");
  // Replacing a file by renaming another over it needs write permission on the folder only, so the
  // system would not stop such a save. The read-only mode has to be checked by the storage code.
  ASSERT_EQ(::chmod((folder / "Locked.md").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((folder / "Quick Capture.md").c_str(), 0444), 0);
  const std::string dir = folder.str();
  // With the current revision in hand, the refusal can come only from the file mode and not from a
  // conflict.
  const std::string revision = load_file_with_revision(dir, "Locked.md").revision;
  const std::string refusal = "Cannot save Locked.md because it is read-only";
  EXPECT_EQ(error_of([&] { save_file_with_revision(dir, "Locked.md", "lost?", revision, false); }), refusal);
  EXPECT_EQ(error_of([&] { save_file_with_revision(dir, "Locked.md", "lost?", std::nullopt, true); }), refusal);
  EXPECT_EQ(error_of([&] { save_file(dir, "Locked.md", "lost?"); }), refusal);
  EXPECT_EQ(error_of([&] { append_quick_capture(dir, "note", "now"); }),
            "Cannot save Quick Capture.md because it is read-only");
  EXPECT_EQ(read_text(folder / "Locked.md"), "kept");
  EXPECT_EQ(read_text(folder / "Quick Capture.md"), "kept\n");
  EXPECT_EQ(storage_test::file_mode(folder / "Locked.md"), 0444u);
}

TEST(StorageDocuments, OpeningAFolderRemovesTemporariesOfEndedProcesses) {
  ScratchFolder folder;
  const pid_t ended = ::fork();
  if (ended == 0) _exit(0);
  // A failed fork gives -1, and waitpid would take that to mean any child, so the test stops here
  // first.
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  // The child has been waited for by now. Before that, an ended process keeps its entry in the
  // process table and would still look alive.
  const std::string dead = std::to_string(ended);
  const std::string alive = std::to_string(::getpid());
  // A temporary is named ".~", the document name, the process id and two more numbers. It goes
  // only if that process has ended and the file is old enough; the cases that stay each break one
  // condition, or lie inside the history repository.
  const struct {
    std::string path;
    bool old;
    bool removed;
  } cases[] = {
      {".~Chapter 1.md." + dead + ".1765700000123456700.0", true, true},
      {"Part/.~a.md." + dead + ".1.3", true, true},
      {".mossquill/.~dictionary.json." + dead + ".5.0", true, true},
      {".~0123456789abcdef." + dead + ".5.9", true, true},  // the short form of a long name
      {".~Chapter 1.md." + alive + ".5.0", true, false},    // a running process
      {".~Chapter 1.md." + dead + ".5.1", false, false},    // too young to be certainly left over
      {".~notes.md", true, false},                          // not a temporary's name
      {".mossquill/history.git/.~x.md." + dead + ".5.0", true, false},
  };
  for (const auto& c : cases) {
    write_text(folder / c.path, "partial");
    if (!c.old) continue;
    // Moves both file times back by 60 seconds. This comes after the write, which would set the
    // time to now again.
    const struct timeval old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimes((folder / c.path).c_str(), old), 0);
  }
  // Called for its side effect: listing the folder is what clears the leftovers, so the result is
  // not used.
  get_files(folder.str());
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.path), !c.removed) << c.path;
}
