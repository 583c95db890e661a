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
  EXPECT_EQ(error_of([&] { ensure_markdown_path(std::string("a\0b.md", 6)); }), "Only relative file paths are allowed");
}

TEST(StoragePaths, ResolveWalksComponents) {
  ScratchFolder folder;
  write_text(folder / "Ideas.md", "x");
  write_text(folder / "Part/One.md", "x");
  fs::create_directory(folder / "Folder.md");
  ASSERT_EQ(::symlink((folder / "Part").c_str(), (folder / "Link").c_str()), 0);
  ASSERT_EQ(::symlink((folder / "Ideas.md").c_str(), (folder / "alias.md").c_str()), 0);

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
  ResolvedPath resolved = resolve_workspace_path(folder.str() + "/Part/..", "Part\\One.md", true);
  EXPECT_EQ(resolved.workspace, fs::canonical(folder.path()));
  EXPECT_EQ(resolved.full, fs::canonical(folder.path()) / "Part" / "One.md");
  EXPECT_EQ(resolved.relative, "Part\\One.md");
}

TEST(StoragePaths, WorkspaceFolderChecks) {
  ScratchFolder folder;
  write_text(folder / "file.md", "x");
  EXPECT_EQ(error_of([&] { ensure_workspace_dir(folder.str() + "/missing"); }),
            "Invalid workspace: No such file or directory (os error 2)");
  EXPECT_EQ(error_of([&] { ensure_workspace_dir((folder / "file.md").string()); }), "Workspace is not a directory");
}

TEST(StoragePaths, DataFolderProbe) {
  ScratchFolder folder;
  const fs::path root = fs::canonical(folder.path());
  EXPECT_FALSE(workspace_data_dir(root, false).has_value());
  EXPECT_FALSE(fs::exists(root / ".mossquill"));
  EXPECT_EQ(*workspace_data_dir(root, true), root / ".mossquill");
  EXPECT_EQ(check_real_dir(root / ".mossquill"), DirPresence::present);

  ScratchFolder other;
  fs::create_directory(other / "real");
  ASSERT_EQ(::symlink((other / "real").c_str(), (other / ".mossquill").c_str()), 0);
  EXPECT_EQ(error_of([&] { workspace_data_dir(other.path(), true); }), ".mossquill must be a real directory");
  ScratchFolder third;
  write_text(third / ".mossquill", "x");
  EXPECT_EQ(error_of([&] { workspace_data_dir(third.path(), false); }), ".mossquill must be a real directory");
}

TEST(StoragePaths, EscapeThroughLinkedWorkspaceIsCanonical) {
  // The folder itself may be reached through a link; documents inside stay inside.
  ScratchFolder folder;
  write_text(folder / "real/a.md", "x");
  ASSERT_EQ(::symlink((folder / "real").c_str(), (folder / "via").c_str()), 0);
  ResolvedPath resolved = resolve_workspace_path((folder / "via").string(), "a.md", true);
  EXPECT_EQ(resolved.workspace, fs::canonical(folder / "real"));
}

TEST(StoragePaths, OsErrorText) {
  EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(13), "Permission denied (os error 13)");
}
