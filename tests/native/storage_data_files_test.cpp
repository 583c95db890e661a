/*
 * Exercises reads, writes and deletes of the small JSON files in a workspace's .mossquill folder,
 * using real files in scratch folders. Each change names the revision its caller last saw, and the
 * first test feeds the revision of one call into the next, so its steps must stay in order.
 * Failures show in two ways: a stale revision comes back as a result with conflict set, while a
 * bad name, an oversized text, a link or the update lock throws, and error_of turns that into its
 * message, or "" when nothing was thrown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "update_lock/update_lock.h"
#include "lib/storage/data_files.h"
#include "lib/storage/revisions.h"
#include "native/support/storage_fixture.h"

using namespace mq::storage;
using storage_test::error_of;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

TEST(StorageDataFiles, RevisionsGuardEveryChange) {
  ScratchFolder folder;
  const std::string dir = folder.str();
  EXPECT_EQ(to_json(read_workspace_data(dir, "dictionary.json")),
            "{\"present\":false,\"content\":null,\"revision\":null,\"problem\":null}");
  // A read must not create the folder as a side effect.
  EXPECT_FALSE(fs::exists(folder / ".mossquill"));

  const WorkspaceDataWrite written = write_workspace_data(dir, "dictionary.json", "[\"word\"]", std::nullopt);
  EXPECT_FALSE(written.conflict);
  EXPECT_EQ(written.revision, std::optional<std::string>(mq::sha256_hex("[\"word\"]")));
  // An outside tool hashes the same file, so the check does not rest on the program's own SHA-256
  // alone. The first 64 characters of its output are the hex digest.
  const auto sha = storage_test::run_command(
      "sha256sum " + storage_test::shell_quote((folder / ".mossquill/dictionary.json").string()));
  EXPECT_EQ(sha.output.substr(0, 64), *written.revision);
  const WorkspaceDataRead read = read_workspace_data(dir, "dictionary.json");
  EXPECT_TRUE(read.present);
  EXPECT_EQ(read.content, std::optional<std::string>("[\"word\"]"));

  EXPECT_EQ(write_workspace_data(dir, "dictionary.json", "[\"word\"]", written.revision).revision, written.revision);
  // A conflict returns the revision now on disk, not the one that was passed in.
  const WorkspaceDataWrite stale = write_workspace_data(dir, "dictionary.json", "[]", std::string(64, '0'));
  EXPECT_TRUE(stale.conflict);
  EXPECT_EQ(stale.revision, written.revision);
  EXPECT_TRUE(write_workspace_data(dir, "dictionary.json", "[]", std::nullopt).conflict);
  EXPECT_EQ(read_text(folder / ".mossquill/dictionary.json"), "[\"word\"]");
  // The reverse case: a revision is expected but there is no file, so the conflict has no revision
  // to return.
  const WorkspaceDataWrite absent = write_workspace_data(dir, "compile.json", "{}", written.revision);
  EXPECT_TRUE(absent.conflict);
  EXPECT_FALSE(absent.revision.has_value());

  EXPECT_EQ(to_json(delete_workspace_data(dir, "compile.json", std::nullopt)),
            "{\"conflict\":false,\"revision\":null}");
  EXPECT_TRUE(delete_workspace_data(dir, "compile.json", std::string("x")).conflict);
  const WorkspaceDataWrite refused = delete_workspace_data(dir, "dictionary.json", std::nullopt);
  EXPECT_TRUE(refused.conflict);
  EXPECT_EQ(refused.revision, written.revision);
  EXPECT_FALSE(delete_workspace_data(dir, "dictionary.json", written.revision).conflict);
  EXPECT_FALSE(fs::exists(folder / ".mossquill/dictionary.json"));
}

TEST(StorageDataFiles, NamesSizesAndProblems) {
  ScratchFolder folder;
  const std::string dir = folder.str();
  for (const char* name : {"Dictionary.json", "notes.json", "../compile.json"})
    EXPECT_EQ(error_of([&] { read_workspace_data(dir, name); }), "Unsupported workspace data file") << name;
  // 1048576 is 1024 * 1024, exactly the limit, and is accepted; one byte more is refused.
  EXPECT_EQ(error_of([&] { write_workspace_data(dir, "compile.json", std::string(1048576, 'x'), std::nullopt); }), "");
  EXPECT_EQ(error_of([&] { write_workspace_data(dir, "dictionary.json", std::string(1048577, 'x'), std::nullopt); }),
            "Workspace data exceeds the 1 MiB limit");

  // Written directly to disk, since the write call would refuse this size.
  write_text(folder / ".mossquill/dictionary.json", std::string(1048577, 'x'));
  const WorkspaceDataRead big = read_workspace_data(dir, "dictionary.json");
  EXPECT_EQ(big.problem, std::optional<std::string>("too_large"));
  EXPECT_FALSE(big.content.has_value());
  ASSERT_TRUE(big.revision.has_value());
  // The revision of an oversized file begins with "meta:" and its size instead of being a plain
  // content hash. It still works as the expected revision, so the file can be replaced.
  EXPECT_EQ(big.revision->rfind("meta:1048577:", 0), 0u);
  EXPECT_FALSE(write_workspace_data(dir, "dictionary.json", "[]", big.revision).conflict);
  EXPECT_EQ(read_text(folder / ".mossquill/dictionary.json"), "[]");

  // The byte 0xFF never occurs in UTF-8. The content is reported as a problem, yet the revision is
  // still the hash of the raw bytes.
  write_text(folder / ".mossquill/compile.json", std::string("\xFF"));
  const WorkspaceDataRead bad = read_workspace_data(dir, "compile.json");
  EXPECT_EQ(bad.problem, std::optional<std::string>("not_utf8"));
  EXPECT_EQ(bad.revision, std::optional<std::string>(mq::sha256_hex("\xFF")));
}

TEST(StorageDataFiles, LinksAndLocks) {
  ScratchFolder folder;
  const std::string dir = folder.str();
  write_text(folder / "elsewhere.json", "{}");
  fs::create_directories(folder / ".mossquill");
  ASSERT_EQ(::symlink((folder / "elsewhere.json").c_str(), (folder / ".mossquill/compile.json").c_str()), 0);
  const std::string link_message = "compile.json is a symbolic link; it was not opened";
  EXPECT_EQ(error_of([&] { read_workspace_data(dir, "compile.json"); }), link_message);
  EXPECT_EQ(error_of([&] { write_workspace_data(dir, "compile.json", "x", std::nullopt); }), link_message);
  EXPECT_EQ(error_of([&] { delete_workspace_data(dir, "compile.json", std::nullopt); }), link_message);
  EXPECT_EQ(read_text(folder / "elsewhere.json"), "{}");

  // Here the .mossquill folder itself is the link, which is refused even though it points inside
  // the same workspace.
  ScratchFolder linked;
  fs::create_directories(linked / "real");
  ASSERT_EQ(::symlink((linked / "real").c_str(), (linked / ".mossquill").c_str()), 0);
  EXPECT_EQ(error_of([&] { read_workspace_data(linked.str(), "compile.json"); }),
            ".mossquill must be a real directory");

  // The lock belongs to the whole process, so it must be cleared at the end or later tests in this
  // binary would be refused too. Reads still work while it is set.
  mq::process_update_lock().set_installing(true);
  ScratchFolder other;
  EXPECT_EQ(error_of([&] { write_workspace_data(other.str(), "compile.json", "x", std::nullopt); }), "locked");
  EXPECT_EQ(error_of([&] { delete_workspace_data(other.str(), "compile.json", std::nullopt); }), "locked");
  EXPECT_EQ(error_of([&] { read_workspace_data(other.str(), "compile.json"); }), "");
  mq::process_update_lock().set_installing(false);
}
