/*
 * Checks which document paths a workspace accepts, from the spelling of a name to what it meets on
 * disk. Name rules are tested on text alone, resolving is tested against scratch folders holding
 * links, files and folders, and the list of reserved folder names is compared with libgit2 itself.
 * Refusals are StorageError exceptions, turned into their message so that a table can give the
 * expected text, with "" for a path that is accepted.
 */
#include <git2.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "native/support/storage_fixture.h"

using namespace mq::storage;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

// Catches StorageError alone; another exception escapes and fails the test, so "" is returned only
// when the action finished.
std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const StorageError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(StoragePaths, MarkdownNameRules) {
  // No workspace is involved, so these answers come from the text alone. The order of the rules
  // shows in the messages: "" and "../x.md" are reported as not relative before the extension
  // matters. The extension is asked of the last component only, and needs a stem: ".md" is refused
  // as a file but accepted as a folder in "a/.md/b.md". A leading "./" breaks the relative rule,
  // an inner one the component rule.
  struct Case {
    const char* name;
    const char* message;  // "" when accepted
  } cases[] = {
      {"notes.txt", "Only Markdown (.md) files are allowed"},
      {"Chapter.MD", ""},
      {"a.b.md", ""},
      {"mD.mD", ""},
      {".md", "Only Markdown (.md) files are allowed"},
      {"chapter.", "Only Markdown (.md) files are allowed"},
      {"", "Only relative file paths are allowed"},
      {"../x.md", "Only relative file paths are allowed"},
      {"a/../x.md", "Only relative file paths are allowed"},
      {"./x.md", "Only relative file paths are allowed"},
      {"/x.md", "Only relative file paths are allowed"},
      {"\\x.md", "Only relative file paths are allowed"},
      {"C:\\x.md", "Only relative file paths are allowed"},
      // Names the disk folds into another (the history could not hold them).
      {"a//b.md", "Empty and \".\" components are not allowed in file paths"},
      {"a/./b.md", "Empty and \".\" components are not allowed in file paths"},
      {"b.md/", "Empty and \".\" components are not allowed in file paths"},
      {"a\\\\b.md", "Empty and \".\" components are not allowed in file paths"},
      {"a/.md/b.md", ""},
      {"a\\b.md", ""},
      {".notes/x.md", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { ensure_markdown_path(c.name); }), c.message) << c.name;
  }
  // Kept out of the table because a const char* would end at the NUL; the explicit length of 6
  // carries the whole name.
  EXPECT_EQ(error_of([&] { ensure_markdown_path(std::string("a\0b.md", 6)); }), "Only relative file paths are allowed");
}

TEST(StoragePaths, ResolveWalksComponents) {
  ScratchFolder folder;
  write_text(folder / "Ideas.md", "x");
  write_text(folder / "Part/One.md", "x");
  // A folder with a document's name, to tell "something is there" from "a document is there".
  fs::create_directory(folder / "Folder.md");
  ASSERT_EQ(::symlink((folder / "Part").c_str(), (folder / "Link").c_str()), 0);
  ASSERT_EQ(::symlink((folder / "Ideas.md").c_str(), (folder / "alias.md").c_str()), 0);

  // With must_exist false a path may name parents that are yet to be made, as "New Part/One.md"
  // does. Links are refused with either setting, even though these point inside the workspace, and
  // whether the link is a parent or the last component. A file used as a parent gets its own
  // message.
  struct Case {
    const char* name;
    bool must_exist;
    const char* message;
  } cases[] = {
      {"Part/One.md", true, ""},
      {"Part\\One.md", true, ""},
      {"New Part/One.md", false, ""},
      {"New Part/One.md", true, "File does not exist"},
      {"Folder.md", true, "File does not exist"},
      {"Folder.md", false, ""},
      {"Link/One.md", true, "Symbolic links are not allowed in file paths"},
      {"Link/One.md", false, "Symbolic links are not allowed in file paths"},
      {"alias.md", true, "Symbolic links are not allowed in file paths"},
      {"Ideas.md/x.md", false, "A parent path is not a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { resolve_workspace_path(folder.str(), c.name, c.must_exist); }), c.message) << c.name;
  }
  // The workspace is given in a roundabout form to show what is normalised: "Part/.." collapses in
  // workspace and full, and the backslash separates components in full, while relative keeps the
  // name as it was typed.
  ResolvedPath resolved = resolve_workspace_path(folder.str() + "/Part/..", "Part\\One.md", true);
  EXPECT_EQ(resolved.workspace, fs::canonical(folder.path()));
  EXPECT_EQ(resolved.full, fs::canonical(folder.path()) / "Part" / "One.md");
  EXPECT_EQ(resolved.relative, "Part\\One.md");
}

TEST(StoragePaths, WorkspaceFolderChecks) {
  ScratchFolder folder;
  write_text(folder / "file.md", "x");
  // A missing folder passes on the system's own reason after the prefix; an existing file has no
  // system error to report and gets a fixed message.
  EXPECT_EQ(error_of([&] { ensure_workspace_dir(folder.str() + "/missing"); }),
            "Invalid workspace: No such file or directory (os error 2)");
  EXPECT_EQ(error_of([&] { ensure_workspace_dir((folder / "file.md").string()); }), "Workspace is not a directory");
}

TEST(StoragePaths, DataFolderProbe) {
  ScratchFolder folder;
  const fs::path root = fs::canonical(folder.path());
  // The flag decides whether the folder is made. Without it an absent folder is an empty answer
  // and the disk stays untouched, which the next line confirms; with it the folder is created and
  // its path returned.
  EXPECT_FALSE(workspace_data_dir(root, false).has_value());
  EXPECT_FALSE(fs::exists(root / ".mossquill"));
  EXPECT_EQ(*workspace_data_dir(root, true), root / ".mossquill");
  EXPECT_EQ(check_real_dir(root / ".mossquill"), DirPresence::present);

  ScratchFolder other;
  fs::create_directory(other / "real");
  // Even a link to a real directory is refused, because following it would put the app's data
  // somewhere else.
  ASSERT_EQ(::symlink((other / "real").c_str(), (other / ".mossquill").c_str()), 0);
  EXPECT_EQ(error_of([&] { workspace_data_dir(other.path(), true); }), ".mossquill must be a real directory");
  ScratchFolder third;
  write_text(third / ".mossquill", "x");
  // A file in the folder's place is an error even when nothing is to be created, so it is not
  // mistaken for an absent folder.
  EXPECT_EQ(error_of([&] { workspace_data_dir(third.path(), false); }), ".mossquill must be a real directory");
}

TEST(StoragePaths, EscapeThroughLinkedWorkspaceIsCanonical) {
  // The folder itself may be reached through a link; documents inside stay inside.
  ScratchFolder folder;
  write_text(folder / "real/a.md", "x");
  ASSERT_EQ(::symlink((folder / "real").c_str(), (folder / "via").c_str()), 0);
  ResolvedPath resolved = resolve_workspace_path((folder / "via").string(), "a.md", true);
  // The ban on links covers the name below the workspace; the workspace's own path is followed to
  // its target.
  EXPECT_EQ(resolved.workspace, fs::canonical(folder / "real"));
}

TEST(StoragePaths, OsErrorText) {
  // 2 and 13 are ENOENT and EACCES; the number stays in the text beside the system's description.
  EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(13), "Permission denied (os error 13)");
}

// Names below a folder git keeps out of every tree could be written but
// never recorded or restored; names inside the app's own data folder would
// write into Recently Deleted or the history. Both are refused before any
// command touches a file; other hidden folders stay documents' folders.
TEST(StoragePaths, NamesTheHistoryCannotRecordAreRefused) {
  ScratchFolder folder;
  const std::string history = "is reserved by the version history and cannot be used";
  const std::string data = "The .mossquill folder holds Mossquill's own data and cannot hold documents";
  // Git treats other spellings of .git as the same folder, since some file systems do: any letter
  // case, trailing dots and spaces, a ":" stream suffix, and the short name git~1. The message
  // repeats the spelling given. The data folder is reserved at the workspace root only, so
  // "notes/.mossquill/x.md" passes. Accepted rows are tried with must_exist false only, as their
  // files are not on disk.
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"git~1/x.md", "The folder name \"git~1\" " + history},
      {"GIT~1/x.md", "The folder name \"GIT~1\" " + history},
      {".git/x.md", "The folder name \".git\" " + history},
      {".GIT/x.md", "The folder name \".GIT\" " + history},
      {"notes/.git/x.md", "The folder name \".git\" " + history},
      {"notes\\.Git\\x.md", "The folder name \".Git\" " + history},
      {".git. /x.md", "The folder name \".git. \" " + history},
      {".git::$INDEX_ALLOCATION/x.md", "The folder name \".git::$INDEX_ALLOCATION\" " + history},
      {".mossquill/trash/1-0/content.md", data},
      {".mossquill/x.md", data},
      {".Mossquill/x.md", data},
      {"notes/.mossquill/x.md", ""},
      {".mossquillx/x.md", ""},
      {".notes/x.md", ""},
      {"git~2/x.md", ""},
      {".gitx/x.md", ""},
      {".git~1/x.md", ""},
      {"git~1.md", ""},
      {".git.md", ""},
  };
  // Refused whether the command reads or writes: a document there could
  // not be deleted and brought back either.
  for (const Case& c : cases)
    for (bool must_exist : {false, true})
      if (!must_exist || !c.message.empty())
        EXPECT_EQ(error_of([&] { resolve_workspace_path(folder.str(), c.name, must_exist); }), c.message) << c.name;
}

// The rule names exactly the folders libgit2 refuses in a tree.
TEST(StoragePaths, ReservedFolderNamesAreThoseGitRefuses) {
  // libgit2 must be initialised before its other functions are called; it counts the calls, so an
  // earlier one does no harm.
  git_libgit2_init();
  // The names carry no expected answers: libgit2 supplies them, so a difference in either
  // direction, too strict or too lax, fails the test.
  for (const char* component : {"git~1", "GIT~1", ".git", ".gIt", ".git.", ".git ", ".git . .", ".git:x", "git~1:",
                                "git~2", ".gitx", ".git~1", "x.git", "git", ".gi", "git~1x", ".git.x", ".gitmodules"}) {
    git_index* index = nullptr;
    // An index made this way lives in memory and belongs to no repository.
    ASSERT_EQ(git_index_new(&index), 0);
    git_index_entry entry{};
    entry.mode = GIT_FILEMODE_BLOB;
    // The entry needs an id, but with no repository behind the index no object has to exist under
    // it.
    git_oid_fromstr(&entry.id, "0123456789012345678901234567890123456789");
    // The entry borrows this string's characters through path, so the string has to stay alive
    // until the add is done. The component is placed as a folder because the rule concerns
    // folders.
    const std::string path = std::string(component) + "/x.md";
    entry.path = path.c_str();
    // A negative result is libgit2's way of reporting an error, which here means the path was
    // refused.
    const bool git_refuses = git_index_add(index, &entry) < 0;
    git_index_free(index);
    EXPECT_EQ(is_reserved_by_history(component), git_refuses) << component;
  }
}
