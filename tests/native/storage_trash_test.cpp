/*
 * Exercises deleting, listing, restoring and renaming documents and checks that three places stay
 * in agreement: the document in the workspace, its item under .mossquill/trash, and the git
 * history. A delete turns the document into an item folder holding content.md and metadata.json,
 * the listing supplies the id of that folder, and a restore takes the id and puts the text back
 * under the original name. Successful moves are committed, so the tests read HEAD as well as the
 * disk. The refusal tests check the error text first and then that the files involved still hold
 * their old contents.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/os_error.h"
#include "lib/storage/trash.h"
#include "native/support/storage_fixture.h"

using namespace mq::storage;

using storage_test::error_of;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

// Makes every later commit fail: the history folder is replaced by a file.
void break_history(const fs::path& ws) {
  // The repository is a directory, so it has to go before a plain file can be written at the same
  // path.
  fs::remove_all(ws / ".mossquill/history.git");
  write_text(ws / ".mossquill/history.git", "broken");
}

// GoogleTest builds a new fixture for each test, so every test starts in its own folder with
// Part/a.md already saved as "alpha". The member order matters: ws is computed from folder and
// must be declared after it.
class Trash : public ::testing::Test {
 protected:
  ScratchFolder folder;
  // The canonical form resolves symbolic links, so paths built from ws name the real location.
  fs::path ws = fs::canonical(folder.path());
  void SetUp() override { save_file(folder.str(), "Part/a.md", "alpha"); }
};

}  // namespace

// Follows one document through the whole round trip, checking disk and history after each half.
TEST_F(Trash, DeleteListRestore) {
  delete_file(folder.str(), "Part/a.md");
  EXPECT_FALSE(fs::exists(ws / "Part/a.md"));
  EXPECT_TRUE(get_files(folder.str()).empty());
  const auto items = list_deleted_files(folder.str());
  ASSERT_EQ(items.size(), 1u);
  const DeletedFile& item = items[0];
  EXPECT_EQ(item.originalName, "Part/a.md");
  EXPECT_TRUE(is_valid_trash_id(item.id));
  // The item's folder is named by its id, which is how a restore finds it again.
  const fs::path folder_of_item = ws / ".mossquill/trash" / item.id;
  EXPECT_EQ(read_text(folder_of_item / "content.md"), "alpha");
  // The comparison is on exact text, so key order, the lack of spaces and the unquoted number in
  // deletedAt are all fixed by this test.
  EXPECT_EQ(read_text(folder_of_item / "metadata.json"),
            "{\"id\":\"" + item.id +
                "\",\"originalName\":\"Part/a.md\",\"deletedAt\":" + std::to_string(item.deletedAt) + "}");
  EXPECT_EQ(storage_test::git(ws, "log -1 --format=%s").output, "Auto-save Part/a.md\n");
  // Part/a.md was the only document, so the tree after the delete must be empty. This also shows
  // that the copy in the trash is not committed.
  EXPECT_EQ(storage_test::git(ws, "ls-tree -r HEAD").output, "");

  // With the parent folder gone too, the restore has to create Part again before it can place the
  // file.
  fs::remove_all(ws / "Part");
  restore_deleted_file(folder.str(), item.id);
  EXPECT_EQ(read_text(ws / "Part/a.md"), "alpha");
  EXPECT_FALSE(fs::exists(folder_of_item));
  EXPECT_TRUE(list_deleted_files(folder.str()).empty());
  EXPECT_EQ(storage_test::git(ws, "show HEAD:Part/a.md").output, "alpha");
}

TEST_F(Trash, IdsCountUpAndNewestIsListedFirst) {
  save_file(folder.str(), "b.md", "beta");
  delete_file(folder.str(), "Part/a.md");
  delete_file(folder.str(), "b.md");
  const auto items = list_deleted_files(folder.str());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].originalName, "b.md");
  // Takes the number after the first dash: "1765700000000000000-0" gives 0.
  const auto counter = [](const std::string& id) { return std::stoull(id.substr(id.find('-') + 1)); };
  // The later delete gets the next counter value. Comparing counters keeps this check valid even
  // when both items carry the same deletedAt.
  EXPECT_EQ(counter(items[0].id), counter(items[1].id) + 1);
}

// When the original name is taken again, the restore is refused and both texts survive: the new
// one in the workspace, the old one in the trash.
TEST_F(Trash, RestoreNeverReplaces) {
  delete_file(folder.str(), "Part/a.md");
  const std::string id = list_deleted_files(folder.str())[0].id;
  write_text(ws / "Part/a.md", "new work");
  EXPECT_EQ(error_of([&] { restore_deleted_file(folder.str(), id); }),
            "Cannot restore Part/a.md because a file with that name already exists");
  EXPECT_EQ(read_text(ws / "Part/a.md"), "new work");
  EXPECT_EQ(read_text(ws / ".mossquill/trash" / id / "content.md"), "alpha");
}

TEST_F(Trash, BadItemsAreLeftOutOrRefused) {
  ScratchFolder empty;
  EXPECT_TRUE(list_deleted_files(empty.str()).empty());
  // Listing a workspace that has no trash must not create the data folder as a side effect.
  EXPECT_FALSE(fs::exists(empty / ".mossquill"));

  delete_file(folder.str(), "Part/a.md");
  const fs::path trash = ws / ".mossquill/trash";
  // Three items that the listing must skip: 123-0 has metadata that is not JSON, 124-0 names
  // another id than its folder, and 125-0 has sound metadata but no content.md. Only the real
  // delete above is left to count.
  write_text(trash / "123-0/metadata.json", "{broken");
  write_text(trash / "123-0/content.md", "x");
  write_text(trash / "124-0/metadata.json", "{\"id\":\"999-0\",\"originalName\":\"x.md\",\"deletedAt\":1}");
  write_text(trash / "124-0/content.md", "x");
  write_text(trash / "125-0/metadata.json", "{\"id\":\"125-0\",\"originalName\":\"x.md\",\"deletedAt\":1}");
  EXPECT_EQ(list_deleted_files(folder.str()).size(), 1u);

  // A path that climbs out of the trash and a run of 65 digits are refused as ids. 124-0 gets past
  // that check, so its error comes from comparing the folder name with the stored 999-0.
  EXPECT_EQ(error_of([&] { restore_deleted_file(folder.str(), "../x"); }), "Invalid Recently Deleted item");
  EXPECT_EQ(error_of([&] { restore_deleted_file(folder.str(), std::string(65, '1')); }),
            "Invalid Recently Deleted item");
  EXPECT_EQ(error_of([&] { restore_deleted_file(folder.str(), "124-0"); }),
            "Recently Deleted metadata does not match its item");
}

TEST_F(Trash, MetadataReader) {
  // The reader also takes an array, with the fields by position: id, originalName, deletedAt.
  EXPECT_EQ(parse_deleted_metadata("[\"1-0\",\"a.md\",5]").deletedAt, 5u);
  // Unknown keys are ignored, while the cases below show that a missing, repeated or wrongly typed
  // field is an error.
  EXPECT_EQ(parse_deleted_metadata("{\"id\":\"1-0\",\"originalName\":\"a.md\",\"deletedAt\":5,\"extra\":1}").id, "1-0");
  EXPECT_EQ(error_of([] { parse_deleted_metadata("{\"id\":\"1-0\",\"deletedAt\":5}"); }),
            "missing field `originalName`");
  EXPECT_EQ(
      error_of([] { parse_deleted_metadata("{\"id\":\"1\",\"id\":\"2\",\"originalName\":\"a.md\",\"deletedAt\":5}"); }),
      "duplicate field `id`");
  EXPECT_EQ(error_of([] { parse_deleted_metadata("{\"id\":1,\"originalName\":\"a.md\",\"deletedAt\":5}"); }),
            "invalid type: integer `1`, expected a string");
}

TEST_F(Trash, RenameNeverReplacesAndIsRecorded) {
  save_file(folder.str(), "b.md", "beta");
  EXPECT_EQ(error_of([&] { rename_file(folder.str(), "Part/a.md", "b.md"); }), "A file with that name already exists");
  EXPECT_EQ(read_text(ws / "b.md"), "beta");
  // The folder New does not exist yet, so the rename has to create it.
  rename_file(folder.str(), "Part/a.md", "New/c.md");
  EXPECT_EQ(read_text(ws / "New/c.md"), "alpha");
  EXPECT_FALSE(fs::exists(ws / "Part/a.md"));
  // A rename is one commit that names both paths, the old one first.
  EXPECT_EQ(storage_test::git(ws, "log -1 --format=%s").output, "Auto-save Part/a.md, New/c.md\n");
}

TEST_F(Trash, ABrokenHistoryCancelsEveryMove) {
  save_file(folder.str(), "b.md", "beta");
  // This delete must come before the history is broken, because afterwards no item could reach the
  // trash to try a restore with.
  delete_file(folder.str(), "b.md");
  const std::string id = list_deleted_files(folder.str())[0].id;
  break_history(ws);
  const std::string reason = "History repository must be a real directory";

  EXPECT_EQ(error_of([&] { delete_file(folder.str(), "Part/a.md"); }),
            "Delete cancelled because version history failed: " + reason);
  EXPECT_EQ(read_text(ws / "Part/a.md"), "alpha");
  // Still only b.md: the cancelled delete must not leave an item of its own behind.
  EXPECT_EQ(list_deleted_files(folder.str()).size(), 1u);

  EXPECT_EQ(error_of([&] { rename_file(folder.str(), "Part/a.md", "Other/z.md"); }),
            "Rename cancelled because version history failed: " + reason);
  EXPECT_EQ(read_text(ws / "Part/a.md"), "alpha");
  EXPECT_FALSE(fs::exists(ws / "Other/z.md"));

  EXPECT_EQ(error_of([&] { restore_deleted_file(folder.str(), id); }),
            "Restore cancelled because version history failed: " + reason);
  EXPECT_FALSE(fs::exists(ws / "b.md"));
  // The item stays whole after the cancelled restore, so its text is not lost.
  EXPECT_EQ(read_text(ws / ".mossquill/trash" / id / "content.md"), "beta");
}

// A plain file sits where the trash folder belongs. The delete must fail and leave the document in
// place.
TEST_F(Trash, TrashThatIsNotAFolder) {
  ScratchFolder other;
  write_text(other / "a.md", "x");
  write_text(other / ".mossquill/trash", "x");
  EXPECT_EQ(error_of([&] { delete_file(other.str(), "a.md"); }), "Recently Deleted must be a real directory");
  EXPECT_EQ(read_text(other / "a.md"), "x");
}

// Uses no fixture, so no save has run in this folder and the item is written by hand.
TEST(StorageTrash, ItemsDeletedUnderAFoldedNameStayRestorable) {
  // Earlier versions accepted "sub/./s.md" and stored it so in the metadata.
  ScratchFolder folder;
  const std::string id = "1765700000000000000-0";
  const fs::path item = folder / ".mossquill/trash" / id;
  write_text(item / "content.md", "kept");
  write_text(item / "metadata.json",
             "{\"id\":\"" + id + "\",\"originalName\":\"sub/./s.md\",\"deletedAt\":1765700000}");
  const auto items = list_deleted_files(folder.str());
  ASSERT_EQ(items.size(), 1u);
  // The listing reports the folded name, although metadata.json still holds "sub/./s.md".
  EXPECT_EQ(items[0].originalName, "sub/s.md");
  restore_deleted_file(folder.str(), id);
  EXPECT_EQ(read_text(folder / "sub/s.md"), "kept");
  EXPECT_EQ(storage_test::git(fs::canonical(folder.path()), "show HEAD:sub/s.md").output, "kept");
}

// Removing a document can bring the snapshot back to a tree the history
// holds, so the commit is the one object to store: when the store refuses
// it, the delete is cancelled like any other history failure.
TEST_F(Trash, ADeleteWhoseCommitIsRefusedIsCancelled) {
  // SetUp committed a tree with Part/a.md alone and this save adds b.md, so deleting b.md leads
  // back to that first tree.
  save_file(folder.str(), "b.md", "beta");
  const std::string head = storage_test::git(ws, "rev-parse HEAD").output;
  // Room for the item's record, none for the commit.
  const std::string got = storage_test::in_child_with_file_limit(100, [&] {
    // The limit applies in a child process, so the outcome comes back as a string: "deleted" on
    // success, or the error text after "threw: ".
    delete_file(folder.str(), "b.md");
    return std::string("deleted");
  });
  // rfind with position 0 only matches at the start, so this tests the prefix and leaves the
  // reason after it open.
  EXPECT_EQ(got.rfind("threw: Delete cancelled because version history failed: ", 0), 0u) << got;
  EXPECT_EQ(read_text(ws / "b.md"), "beta");
  EXPECT_TRUE(list_deleted_files(folder.str()).empty());
  // HEAD is compared by hash, so even a commit with the same tree would be noticed.
  EXPECT_EQ(storage_test::git(ws, "rev-parse HEAD").output, head);
  EXPECT_EQ(storage_test::git(ws, "show HEAD:b.md").output, "beta");
}

// Each command that is given a document name refuses the names the history
// could not record and names inside .mossquill before it touches a file: a
// forced save there would write over a Recently Deleted item.
TEST_F(Trash, CommandsRefuseNamesTheHistoryCannotRecord) {
  save_file(folder.str(), "b.md", "beta");
  delete_file(folder.str(), "b.md");
  const std::string id = list_deleted_files(folder.str())[0].id;
  const std::string item = ".mossquill/trash/" + id + "/content.md";
  // Written straight to disk, because save_file would refuse this name.
  write_text(ws / "git~1/outside.md", "made elsewhere");
  const std::string reserved = "The folder name \"git~1\" is reserved by the version history and cannot be used";
  const std::string own = "The .mossquill folder holds Mossquill's own data and cannot hold documents";
  struct Case {
    const char* command;
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {"save", [&] { save_file(folder.str(), "git~1/new.md", "x"); }, reserved},
      {"forced save", [&] { save_file_with_revision(folder.str(), item, "overwritten", std::nullopt, true); }, own},
      {"rename to", [&] { rename_file(folder.str(), "Part/a.md", ".GIT/a.md"); },
       "The folder name \".GIT\" is reserved by the version history and cannot be used"},
      {"delete", [&] { delete_file(folder.str(), "git~1/outside.md"); }, reserved},
  };
  // Runs every case even after a failure, and the command label tells which one failed. The ".GIT"
  // case shows that letter case does not get a name past the check.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.run), c.message) << c.command;
  EXPECT_EQ(read_text(ws / item), "beta");
  EXPECT_EQ(read_text(ws / "Part/a.md"), "alpha");
  EXPECT_FALSE(fs::exists(ws / "git~1/new.md"));
  EXPECT_FALSE(fs::exists(ws / ".GIT"));
  EXPECT_EQ(read_text(ws / "git~1/outside.md"), "made elsewhere");
  // The listing leaves out the documents no command could open.
  EXPECT_EQ(get_files(folder.str()), std::vector<std::string>{"Part/a.md"});
  // An item deleted under such a name before is still listed; restoring it
  // says why it cannot be.
  write_text(ws / ".mossquill/trash/1-0/metadata.json",
             "{\"id\":\"1-0\",\"originalName\":\".git/x.md\",\"deletedAt\":1}");
  write_text(ws / ".mossquill/trash/1-0/content.md", "x");
  // The two items are b.md from the delete above and the handmade 1-0.
  EXPECT_EQ(list_deleted_files(folder.str()).size(), 2u);
  EXPECT_EQ(error_of([&] { restore_deleted_file(folder.str(), "1-0"); }),
            "The folder name \".git\" is reserved by the version history and cannot be used");
}
