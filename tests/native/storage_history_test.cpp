/*
 * Drives the version history end to end in scratch folders and checks the result mostly from
 * outside, by running git on the repository that the storage code wrote. Tests either pass a time
 * in seconds straight to the commit functions or set a test clock and go through the public save
 * functions, so burst limits can be hit to the second. Commit counts tell an amended commit from a
 * new one, and message trailers carry the state that decides between the two. The later tests
 * damage the repository or limit file sizes, then check that the failure is reported and that
 * neither the user's text nor HEAD is lost.
 */
#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <git2.h>
#include <gtest/gtest.h>

#include "lib/storage/checkpoints.h"
#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/history_versions.h"
#include "lib/base/clock.h"
#include "lib/storage/commit_message.h"
#include "lib/storage/os_error.h"
#include "lib/storage/quick_capture.h"
#include "native/support/storage_fixture.h"

using namespace mq::storage;

using storage_test::error_of;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

// The status check is an EXPECT, so a failing git command marks the test as failed but the output
// is still returned and the test runs on. The output keeps git's final newline, which is why
// expected strings end in \n and ids are cut to 40 characters before use.
std::string git_out(const fs::path& ws, const std::string& args) {
  auto result = storage_test::git(ws, args);
  EXPECT_EQ(result.status, 0) << args << ": " << result.output;
  return result.output;
}

// Counts the commits reachable from HEAD. An amended commit replaces its predecessor there, so an
// unchanged count after a save means it was folded in or made no commit. stoi stops at the newline
// and throws if git printed no number.
int commit_count(const fs::path& ws) { return std::stoi(git_out(ws, "rev-list --count HEAD")); }

// The format %B gives the whole message, subject and trailers, and git log adds a newline of its
// own after it.
std::string head_message(const fs::path& ws) { return git_out(ws, "log -1 --format=%B HEAD"); }

// Goes straight to commit_auto_save with the time as an argument, so these tests can place a save
// at an exact second without touching the test clock.
void save_at(const fs::path& ws, const std::string& path, const std::string& bytes, std::int64_t now) {
  commit_auto_save(ws, {HistoryChange::write(path, bytes)}, now);
}

class History : public ::testing::Test {
 protected:
  // Must stay declared before ws, because members are initialised in order of declaration and ws
  // is computed from this folder's path.
  ScratchFolder folder;
  // The canonical path has symbolic links resolved. The commit functions and git get this form,
  // while the public functions get folder.str() as a caller would pass it.
  fs::path ws = fs::canonical(folder.path());
};

}  // namespace

TEST_F(History, FirstSaveCreatesABareRepositoryReadableByGit) {
  const SaveResult saved = save_file_with_revision(folder.str(), "Chapter 1.md", "Once.", std::nullopt, false);
  ASSERT_TRUE(saved.saved);
  // A history problem is reported beside the save result and not through it, so both have to be
  // checked.
  EXPECT_FALSE(saved.historyWarning.has_value());
  EXPECT_TRUE(fs::is_directory(ws / ".mossquill/history.git"));
  EXPECT_EQ(git_out(ws, "rev-parse --is-bare-repository"), "true\n");
  EXPECT_EQ(git_out(ws, "symbolic-ref HEAD"), "refs/heads/main\n");
  EXPECT_EQ(git_out(ws, "log -1 --format=%an%n%cn%n%s"),
            "mossquill Auto-Save\nmossquill Auto-Save\nInitial save Chapter 1.md\n");
  const std::string message = head_message(ws);
  EXPECT_NE(message.find("\n\nmossquill-Burst-Start: "), std::string::npos) << message;
  EXPECT_NE(message.find("\nmossquill-Amendable: true"), std::string::npos) << message;
  EXPECT_EQ(git_out(ws, "show HEAD:'Chapter 1.md'"), "Once.");
  // 100644 is git's mode for an ordinary, non-executable file.
  EXPECT_EQ(git_out(ws, "ls-tree HEAD").substr(0, 6), "100644");
  auto fsck = storage_test::git(ws, "fsck --strict --no-dangling");
  EXPECT_EQ(fsck.status, 0) << fsck.output;
}

// The 44 seconds run from the first save of the burst and not from the latest one. The save at t +
// 45 comes one second after the one at t + 44 and still opens a new commit, because it is 45
// seconds after the start at t.
TEST_F(History, BurstsFoldSavesWithin44Seconds) {
  const std::int64_t t = 1765700000;
  save_at(ws, "a.md", "1", t);
  save_at(ws, "a.md", "2", t + 30);
  save_at(ws, "b.md", "3", t + 44);
  EXPECT_EQ(commit_count(ws), 1);
  // The amended message names just the latest save, b.md, but keeps the start time t. If amending
  // moved the start forward, steady typing would never end a burst.
  EXPECT_EQ(head_message(ws),
            "Auto-save b.md\n\nmossquill-Burst-Start: " + std::to_string(t) + "\nmossquill-Amendable: true\n");
  // Author and committer time both move to the latest save. The burst start therefore has to live
  // in the trailer, since the commit time no longer shows it.
  EXPECT_EQ(git_out(ws, "log -1 --format=%at%n%ct"), std::to_string(t + 44) + "\n" + std::to_string(t + 44) + "\n");
  EXPECT_EQ(git_out(ws, "show HEAD:a.md"), "2");
  save_at(ws, "a.md", "4", t + 45);
  EXPECT_EQ(commit_count(ws), 2);
  EXPECT_NE(head_message(ws).find("mossquill-Burst-Start: " + std::to_string(t + 45)), std::string::npos);
  // The same bytes again make no commit.
  const std::string head = git_out(ws, "rev-parse HEAD");
  save_at(ws, "a.md", "4", t + 46);
  EXPECT_EQ(git_out(ws, "rev-parse HEAD"), head);
  // A clock that went back counts as inside the burst.
  save_at(ws, "a.md", "5", t - 100);
  // The open burst started at t + 45 and this save is at t - 100, so its age is negative. It is
  // amended and the count stays at 2.
  EXPECT_EQ(commit_count(ws), 2);
}

TEST_F(History, RemovesEndBurstsAndNameBothPaths) {
  const std::int64_t t = 1765700000;
  save_at(ws, "old.md", "text", t);
  // One second after the first save this would fall inside the burst, yet the remove forces a
  // commit of its own. Amending would drop the only commit that still holds old.md.
  commit_auto_save(ws, {HistoryChange::remove("old.md"), HistoryChange::write("new.md", "text")}, t + 1);
  EXPECT_EQ(commit_count(ws), 2);
  EXPECT_EQ(git_out(ws, "log -1 --format=%s"), "Auto-save old.md, new.md\n");
  EXPECT_NE(head_message(ws).find("mossquill-Amendable: false"), std::string::npos);
  // The commit before it is marked as not amendable, so this save becomes the third commit
  // although just a second has passed.
  save_at(ws, "new.md", "more", t + 2);
  EXPECT_EQ(commit_count(ws), 3);
  // A Remove of something never recorded commits nothing.
  commit_auto_save(ws, {HistoryChange::remove("never.md")}, t + 3);
  EXPECT_EQ(commit_count(ws), 3);
  // Backslashes are recorded as slashes.
  save_at(ws, "Part\\One.md", "x", t + 4);
  EXPECT_EQ(git_out(ws, "show HEAD:Part/One.md"), "x");
}

TEST_F(History, ASaveThatEndsTheBurstIsACommitOfItsOwn) {
  const std::int64_t t = 1765700000;
  save_at(ws, "a.md", "1", t);
  // Both changes are plain writes within the burst. BurstRule::end alone keeps them from amending
  // the first save and marks the result as closed.
  commit_auto_save(ws, {HistoryChange::write("a.md", "2"), HistoryChange::write("b.md", "3")}, t + 1, BurstRule::end);
  EXPECT_EQ(commit_count(ws), 2);
  EXPECT_EQ(head_message(ws), "Auto-save a.md, b.md\n\nmossquill-Burst-Start: " + std::to_string(t + 1) +
                                  "\nmossquill-Amendable: false\n");
  // Neither the next burst-ending save nor an ordinary one amends it.
  commit_auto_save(ws, {HistoryChange::write("a.md", "1")}, t + 2, BurstRule::end);
  // The count so far is one for the save at t, one each for the two burst-ending saves and one for
  // this save, which makes 4. Its own commit is amendable, so the save at t + 4 leaves the count
  // there.
  save_at(ws, "b.md", "4", t + 3);
  EXPECT_EQ(commit_count(ws), 4);
  EXPECT_EQ(git_out(ws, "log --format=%s"),
            "Auto-save b.md\nAuto-save a.md\nAuto-save a.md, b.md\nInitial save a.md\n");
  // HEAD is the save of b.md and HEAD~1 the second burst-ending save, so HEAD~2 is the first one,
  // where a.md still reads 2.
  EXPECT_EQ(git_out(ws, "show HEAD~2:a.md"), "2");
  // The save after it opens a burst as usual.
  save_at(ws, "b.md", "5", t + 4);
  EXPECT_EQ(commit_count(ws), 4);
}

TEST_F(History, BurstStartFallsBackToTheCommitTime) {
  // A value that is not a number is skipped and the search goes on, so abc is passed over and 42
  // is taken. The 7 in these calls is the fallback, chosen to differ from the numbers in the
  // messages.
  EXPECT_EQ(parse_burst_start(std::string_view("s\n\nmossquill-Burst-Start: abc\nmossquill-Burst-Start: 42"), 7), 42);
  // A space after the digits spoils the number, so the fallback is used. In the next case a
  // leading plus sign and a CRLF line end are accepted, but a double sign is not.
  EXPECT_EQ(parse_burst_start(std::string_view("s\n\nmossquill-Burst-Start: 12 "), 7), 7);
  EXPECT_EQ(parse_burst_start(std::string_view("s\n\nmossquill-Burst-Start: +5\r\n"), 7), 5);
  EXPECT_EQ(parse_burst_start(std::string_view("s\n\nmossquill-Burst-Start: -5"), 7), -5);
  EXPECT_EQ(parse_burst_start(std::string_view("s\n\nmossquill-Burst-Start: +-5"), 7), 7);
  EXPECT_EQ(parse_burst_start(std::string_view("s\n\nmossquill-Burst-Start: "), 7), 7);
  EXPECT_EQ(parse_burst_start(std::nullopt, 7), 7);
  EXPECT_TRUE(is_amendable(std::string_view("x\n\nmossquill-Amendable: true\r\n")));
  // The value must match exactly: a trailing space or a capital T makes the commit not amendable.
  // A doubtful trailer thus leads to an extra commit and not to an overwritten one.
  EXPECT_FALSE(is_amendable(std::string_view("x\n\nmossquill-Amendable: true ")));
  EXPECT_FALSE(is_amendable(std::string_view("s\n\nmossquill-Amendable: True")));
  EXPECT_FALSE(is_amendable(std::nullopt));
}

TEST_F(History, CheckpointsAreNeverAmended) {
  const std::int64_t t = 1765700000;
  save_at(ws, "a.md", "1", t);
  // a.md already holds these bytes. An auto-save would make no commit here, but a checkpoint is
  // recorded anyway because its name is the point.
  const std::string id = commit_checkpoint(ws, {CheckpointFile{"a.md", "1"}}, "Draft one", t + 1);
  EXPECT_EQ(id.size(), 40u);
  EXPECT_EQ(head_message(ws),
            "Checkpoint: Draft one\n\nmossquill-Checkpoint-Name: Draft one\nmossquill-Amendable: false\n");
  EXPECT_EQ(git_out(ws, "log -1 --format=%an"), "mossquill Checkpoint\n");
  const std::string second = commit_checkpoint(ws, {CheckpointFile{"a.md", "1"}}, "Again", t + 2);
  // The suffix ^{tree} turns a commit id into the id of its tree. Equal trees show that the second
  // checkpoint added a commit without changing content.
  EXPECT_EQ(git_out(ws, "rev-parse " + id + "^{tree}"), git_out(ws, "rev-parse " + second + "^{tree}"));
  save_at(ws, "a.md", "2", t + 3);
  // The save, the two checkpoints and the new save make 4. The last one is within 44 seconds of
  // the others but may not amend a checkpoint, which would lose its name.
  EXPECT_EQ(commit_count(ws), 4);
  // An empty name and a missing trailer are different answers: the first is an optional holding an
  // empty string, the second is nullopt.
  EXPECT_EQ(parse_checkpoint_name(std::string_view("x\n\nmossquill-Checkpoint-Name: ")),
            std::optional<std::string>(""));
  EXPECT_EQ(parse_checkpoint_name(std::string_view("x")), std::nullopt);
}

TEST_F(History, CheckpointLabels) {
  // An empty message marks a label that must be accepted, and stored is then the expected result.
  // Trimming comes before the check for control characters: tabs around Draft vanish, while the
  // tab inside Dr\taft is refused.
  struct Case {
    std::string label;
    const char* message;
    std::string stored;
  } cases[] = {
      {"   ", "Checkpoint name cannot be empty", ""},
      {"  Draft  ", "", "Draft"},
      {"\tDraft\t", "", "Draft"},
      {"Dr\taft", "Checkpoint name cannot contain control characters", ""},
      {std::string(100, 'x'), "", std::string(100, 'x')},
      {std::string(101, 'x'), "Checkpoint name cannot exceed 100 characters", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { validate_checkpoint_name(c.label); }), c.message) << c.label;
    if (!*c.message) {
      EXPECT_EQ(validate_checkpoint_name(c.label), c.stored);
    }
  }
  // Each of these characters takes 4 bytes in UTF-8, so the label is 400 bytes long and still
  // within the limit. A check that counted bytes would refuse it.
  std::string astral;
  for (int i = 0; i < 100; ++i) astral += "\xF0\x9F\x98\x80";
  EXPECT_EQ(validate_checkpoint_name(astral), astral);
}

TEST_F(History, CreateCheckpointCommand) {
  // The file exists on disk alone, with no save before it, so the checkpoint has to start the
  // history itself and take the text from disk.
  write_text(ws / "a.md", "text");
  const HistoryEntry entry = create_history_checkpoint(folder.str(), "a.md", "  First  ");
  EXPECT_EQ(entry.kind, "named");
  EXPECT_EQ(entry.name, std::optional<std::string>("First"));
  EXPECT_EQ(entry.summary, "Checkpoint: First");
  const auto listed = list_history(folder.str(), "a.md");
  ASSERT_EQ(listed.size(), 1u);
  // The entry returned at creation must agree with the listing in id and time, so a caller can use
  // either one.
  EXPECT_EQ(listed[0].id, entry.id);
  EXPECT_EQ(listed[0].timestamp, entry.timestamp);
  EXPECT_EQ(error_of([&] { create_history_checkpoint(folder.str(), "missing.md", "x"); }), "File does not exist");
}

TEST_F(History, ListingPassesOverUnchangedVersions) {
  EXPECT_TRUE(list_history(folder.str(), "a.md").empty());
  // Listing is read-only: asking for the history of a folder that has none must not create the
  // repository.
  EXPECT_FALSE(fs::exists(ws / ".mossquill"));
  // The steps of 100 seconds are longer than a burst, so each change below stands as its own
  // commit and nothing is amended away.
  const std::int64_t t = 1765700000;
  save_at(ws, "a.md", "v1", t);
  save_at(ws, "b.md", "other", t + 100);  // same a.md: passed over, newer one listed
  commit_checkpoint(ws, {CheckpointFile{"a.md", "v1"}}, "Mark", t + 200);
  save_at(ws, "a.md", "v2", t + 300);
  commit_auto_save(ws, {HistoryChange::remove("a.md")}, t + 400);
  save_at(ws, "a.md", "v2", t + 500);  // after the gap, same as the last listed: passed over
  save_at(ws, "c.md", "c", t + 600);

  const auto entries = list_history(folder.str(), "a.md");
  std::vector<std::string> summaries;
  for (const auto& e : entries) summaries.push_back(e.summary);
  // Newest first: c.md's snapshot holds v2 (the saves of v2 below it are
  // passed over, the gap does not break the rule), the checkpoint is always
  // listed, and the automatic entries of v1 right below it are passed over.
  EXPECT_EQ(summaries, (std::vector<std::string>{"Auto-save c.md", "Checkpoint: Mark"}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, "auto");
  EXPECT_FALSE(entries[0].name.has_value());
  EXPECT_EQ(entries[0].timestamp, t + 600);
  EXPECT_EQ(entries[1].kind, "named");
  EXPECT_EQ(entries[1].name, std::optional<std::string>("Mark"));
  // Each commit is a snapshot of all recorded documents, so a.md can be read by the id of a commit
  // whose subject names c.md.
  EXPECT_EQ(read_version(folder.str(), "a.md", entries[1].id), "v1");
  EXPECT_EQ(read_version(folder.str(), "a.md", entries[0].id), "v2");

  // Another document saved after a.md: the newer commit is listed for a.md.
  ScratchFolder other;
  const fs::path ows = fs::canonical(other.path());
  save_at(ows, "a.md", "v1", t);
  save_at(ows, "b.md", "b", t + 100);
  const auto two = list_history(other.str(), "a.md");
  // The two commits hold the same a.md and collapse into one entry. The newer one is kept, so the
  // time shown is t + 100 and not that of the edit at t.
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].summary, "Auto-save b.md");
  EXPECT_EQ(two[0].timestamp, t + 100);
}

TEST_F(History, ReadAndRestoreVersions) {
  save_at(ws, "a.md", "old text", 1765700000);
  save_at(ws, "bad.md", std::string("x\xFFy"), 1765700100);
  // HEAD's snapshot holds a.md as well as bad.md, so this one id serves the reads of both below.
  // The cut removes git's newline.
  const std::string id = git_out(ws, "rev-parse HEAD").substr(0, 40);
  EXPECT_EQ(read_version(folder.str(), "a.md", id), "old text");
  EXPECT_EQ(error_of([&] { read_version(folder.str(), "missing.md", id); }), "File not found in this version");
  // Reading returns text and insists on valid UTF-8. The byte FF at index 1 can never occur in it,
  // so the read fails with that position.
  EXPECT_EQ(error_of([&] { read_version(folder.str(), "bad.md", id); }),
            "invalid utf-8 sequence of 1 bytes from index 1");
  EXPECT_NE(error_of([&] { read_version(folder.str(), "a.md", id.substr(0, 39)); }), "");
  EXPECT_NE(error_of([&] { read_version(folder.str(), "a.md", "zz"); }), "");

  // Restoring copies raw bytes and skips the text check, so a version that cannot be shown can
  // still be recovered. The test creates no Restored folder, so the restore has to.
  const WriteOutcome copy = restore_version_as_copy(folder.str(), "bad.md", id, "Restored/bad copy.md");
  EXPECT_FALSE(copy.historyWarning.has_value());
  EXPECT_EQ(read_text(ws / "Restored/bad copy.md"), std::string("x\xFFy"));
  write_text(ws / "taken.md", "mine");
  // A restore never replaces a file that is already there: it fails, and the text in taken.md
  // stays as it was.
  EXPECT_EQ(error_of([&] { restore_version_as_copy(folder.str(), "a.md", id, "taken.md"); }),
            "A file with that name already exists");
  EXPECT_EQ(read_text(ws / "taken.md"), "mine");

  ScratchFolder empty;
  EXPECT_NE(error_of([&] { read_version(empty.str(), "a.md", id); }), "");
}

TEST_F(History, LibgitErrorsCarryClassAndCode) {
  save_at(ws, "a.md", "x", 1765700000);
  const std::string message = error_of([&] { read_version(folder.str(), "a.md", std::string(40, '1')); });
  EXPECT_NE(message.find("; class=Odb (9); code=NotFound (-3)"), std::string::npos) << message;
  // Every id that names no version, the all-zero one included, gets one answer.
  const std::pair<std::string, std::string> unknown[] = {{std::string(40, '1'), std::string(40, '1')},
                                                         {std::string(40, '0'), std::string(40, '0')},
                                                         {"0", std::string(40, '0')}};
  for (const auto& [id, full] : unknown) {
    const std::string want = "object not found - no match for id (" + full + "); class=Odb (9); code=NotFound (-3)";
    EXPECT_EQ(error_of([&] { read_version(folder.str(), "a.md", id); }), want) << id;
    EXPECT_EQ(error_of([&] { restore_version_as_copy(folder.str(), "a.md", id, "copy.md"); }), want) << id;
  }
}

TEST_F(History, FileNamedHistoryGitFailsEveryCommit) {
  write_text(ws / ".mossquill/history.git", "x");
  EXPECT_EQ(error_of([&] { save_at(ws, "a.md", "x", 1); }), "History repository must be a real directory");
}

TEST_F(History, IgnoresTheUsersGitConfiguration) {
  // A hostile global configuration must not shape our repository.
  ScratchFolder home;
  write_text(home / ".gitconfig",
             "[init]\n\tdefaultBranch = hostile\n\ttemplateDir = /nonexistent\n[core]\n\tbare = false\n");
  const char* old_home = std::getenv("HOME");
  // Copied into a string at once, because the setenv call that follows may invalidate the pointer
  // that getenv returned.
  std::string saved_home = old_home ? old_home : "";
  ::setenv("HOME", home.str().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", home.str().c_str(), 1);
  save_at(ws, "a.md", "x", 1765700000);
  ::setenv("HOME", saved_home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(git_out(ws, "symbolic-ref HEAD"), "refs/heads/main\n");
  // No level of user or system configuration is searched at all.
  for (int level : {GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_GLOBAL}) {
    // libgit2 allocates the text in this buffer, so it goes back through git_buf_dispose. An unset
    // path may be a null pointer, which EXPECT_STREQ would not treat as equal to an empty string.
    git_buf path = GIT_BUF_INIT;
    ASSERT_EQ(git_libgit2_opts(GIT_OPT_GET_SEARCH_PATH, level, &path), 0);
    EXPECT_STREQ(path.ptr ? path.ptr : "", "") << level;
    git_buf_dispose(&path);
  }
  // Our repository carries no hooks or templates from outside.
  EXPECT_FALSE(fs::exists(ws / ".mossquill/history.git/hooks/pre-commit"));
}

// Trailers count just in the last paragraph, and only if a subject paragraph stands before it. In
// the first case the 9999999999 sits in the subject and the 5 in the last block, so 5 wins. Blank
// lines at the end are ignored, but a body after the trailers hides them, and a colon without a
// space makes no trailer.
TEST_F(History, TrailersAreReadFromTheFinalBlockOnly) {
  // Messages as a history may hold them, older forged ones included.
  struct Case {
    const char* message;
    std::int64_t burst_start;  // 7: the fallback
    bool amendable;
    std::optional<std::string> checkpoint;
  } cases[] = {
      {"Auto-save notes\nmossquill-Burst-Start: 9999999999\n.md\n\nmossquill-Burst-Start: 5\nmossquill-Amendable: "
       "true",
       5, true, std::nullopt},
      {"Auto-save a\n\nmossquill-Burst-Start: 9999999999\nmossquill-Amendable: true\n\nx.md\n\n"
       "mossquill-Burst-Start: 5\nmossquill-Amendable: false",
       5, false, std::nullopt},
      {"mossquill-Burst-Start: 5", 7, false, std::nullopt},
      {"mossquill-Amendable: true\nmossquill-Checkpoint-Name: a", 7, false, std::nullopt},
      {"s\n\nmossquill-Burst-Start: 5\nmossquill-Amendable: true\n\nbody", 7, false, std::nullopt},
      {"s\n\nmossquill-Burst-Start: 5\nmossquill-Amendable: true\n\n\n", 5, true, std::nullopt},
      {"Checkpoint: x\nmossquill-Checkpoint-Name: forged\n\nmossquill-Checkpoint-Name: x\n"
       "mossquill-Amendable: false",
       7, false, std::string("x")},
      {"s\n\nmossquill-Burst-Start:5\nmossquill-Amendable:true", 7, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_burst_start(std::string_view(c.message), 7), c.burst_start) << c.message;
    EXPECT_EQ(is_amendable(std::string_view(c.message)), c.amendable) << c.message;
    EXPECT_EQ(parse_checkpoint_name(std::string_view(c.message)), c.checkpoint) << c.message;
  }
}

TEST_F(History, ControlCharactersInNamesAreEscaped) {
  struct Case {
    // A std::string and not a const char*, because one case holds a NUL byte in the middle and
    // needs its explicit length of 5.
    std::string text;
    std::string escaped;
  } cases[] = {
      {"plain name.md", "plain name.md"},
      {"a\nb\r\tc.md", "a\\nb\\r\\tc.md"},
      {std::string("nul\0x", 5) + "\x1b\x7f", "nul\\x00x\\x1b\\x7f"},
      {"c1\xC2\x85.md", "c1\\u0085.md"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80.md", "caf\xC3\xA9 \xF0\x9F\x98\x80.md"},
      {"bad\xFFz\xE2\x82", "bad\\xffz\\xe2\\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_control_characters(c.text), c.escaped) << c.escaped;
}

TEST_F(History, AForgedTrailerNameCannotStretchTheBurst) {
  // The newlines in this file name would put a line that looks like a trailer into the commit
  // message if the name were copied in unescaped.
  const std::string forged = "notes\nmossquill-Burst-Start: 9999999999\n.md";
  const std::int64_t t = 1765700000;
  // The clock takes nanoseconds, so the seconds are multiplied by 1000000000. The product for t,
  // about 1.77e18, still fits a signed 64-bit integer.
  auto at = [](std::int64_t secs) { mq::set_test_clock(secs * 1000000000); };
  at(t);
  ASSERT_TRUE(save_file_with_revision(folder.str(), forged, "one", std::nullopt, false).saved);
  EXPECT_EQ(head_message(ws),
            "Initial save notes\\nmossquill-Burst-Start: 9999999999\\n.md\n\n"
            "mossquill-Burst-Start: " +
                std::to_string(t) + "\nmossquill-Amendable: true\n");
  at(t + 30);
  save_file(folder.str(), "other.md", "two");
  EXPECT_EQ(commit_count(ws), 1);
  // This is where a forged start would show. Against 9999999999 the save would look like a clock
  // that went back and be amended; against the real start it is 45 seconds old and opens a second
  // commit.
  at(t + 45);
  save_file(folder.str(), "other.md", "three");
  EXPECT_EQ(commit_count(ws), 2);
  EXPECT_EQ(git_out(ws, "log -1 --format=%at"), std::to_string(t + 45) + "\n");
  const auto listed = list_history(folder.str(), forged);
  // Both commits hold the same text for the forged name, so they collapse into the newer one,
  // whose subject names other.md.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].summary, "Auto-save other.md");
  // The test clock outlives the test unless it is cleared, and later tests in the process would
  // then run at this fixed time.
  mq::set_test_clock(std::nullopt);
  auto fsck = storage_test::git(ws, "fsck --strict --no-dangling");
  EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(History, TextWrittenBeforeTheFirstSaveIsKept) {
  const std::int64_t t = 1765700000;
  mq::set_test_clock(t * 1000000000);
  write_text(ws / "Chapter.md", "Written before the app.");
  write_text(ws / "Same.md", "unchanged");
  save_file(folder.str(), "Other.md", "other");  // a history exists, without the chapter
  const LoadedFile loaded = load_file_with_revision(folder.str(), "Chapter.md");
  // The text on disk was never recorded, so the save first commits it as Initial save and then
  // commits the new text on top.
  ASSERT_TRUE(save_file_with_revision(folder.str(), "Chapter.md", "First edit.", loaded.revision, false).saved);
  // All three commits carry the same second, so time alone would fold them together. The middle
  // one is marked not amendable, which keeps the earlier text from being replaced by the edit.
  EXPECT_EQ(git_out(ws, "log --format=%s%x09%b -3"),
            "Auto-save Chapter.md\tmossquill-Burst-Start: " + std::to_string(t) +
                "\nmossquill-Amendable: true\n"
                "Initial save Chapter.md\tmossquill-Burst-Start: " +
                std::to_string(t) +
                "\nmossquill-Amendable: false\n"
                "Initial save Other.md\tmossquill-Burst-Start: " +
                std::to_string(t) + "\nmossquill-Amendable: true\n");
  // The burst goes on in the auto-save; the text from before stays its own version.
  save_file(folder.str(), "Chapter.md", "Second edit.");
  EXPECT_EQ(commit_count(ws), 3);
  const auto versions = list_history(folder.str(), "Chapter.md");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(read_version(folder.str(), "Chapter.md", versions[0].id), "Second edit.");
  EXPECT_EQ(read_version(folder.str(), "Chapter.md", versions[1].id), "Written before the app.");

  // Same bytes on disk, a recorded document, or none on disk: no extra commit.
  save_file(folder.str(), "Same.md", "unchanged");
  save_file(folder.str(), "Chapter.md", "Third edit.");
  save_file(folder.str(), "New.md", "new");
  // These saves carry nothing on disk that needs keeping first, so they fold into the open burst
  // and the count stays at 3.
  EXPECT_EQ(commit_count(ws), 3);
  write_text(ws / "Quick Capture.md", "Kept from before\n");
  append_quick_capture(folder.str(), "note", "now");
  // An append keeps earlier text in the same way as a save: the old content is the commit below
  // HEAD, and the note sits on top of it.
  EXPECT_EQ(git_out(ws, "show HEAD~1:'Quick Capture.md'"), "Kept from before\n");
  EXPECT_EQ(git_out(ws, "log -1 --skip=1 --format=%s"), "Initial save Quick Capture.md\n");
  mq::set_test_clock(std::nullopt);
  auto fsck = storage_test::git(ws, "fsck --strict --no-dangling");
  EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(History, ADamagedHistorySaysSoAndNamesTheRepair) {
  const std::string unreadable = "The version history cannot be read: ";
  const std::string repair = "move the folder .mossquill/history.git out of the writing folder";
  struct Case {
    const char* damage;
    std::function<void(const fs::path& repo)> apply;
  } cases[] = {
      {"HEAD names a missing commit",
       [](const fs::path& repo) { write_text(repo / "refs/heads/main", std::string(40, 'a') + "\n"); }},
      {"a bad ref", [](const fs::path& repo) { write_text(repo / "refs/heads/main", "not an id\n"); }},
      {"deleted objects",
       [](const fs::path& repo) {
         fs::remove_all(repo / "objects");
         // The empty folder is put back so that the repository still has its usual layout and just
         // its contents are missing.
         fs::create_directory(repo / "objects");
       }},
  };
  for (const Case& c : cases) {
    ScratchFolder damaged;
    const fs::path dws = fs::canonical(damaged.path());
    save_file(damaged.str(), "a.md", "one");
    c.apply(dws / ".mossquill/history.git");
    const std::string listed = error_of([&] { list_history(damaged.str(), "a.md"); });
    // rfind with position 0 can match at the start alone, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(listed.rfind(unreadable, 0), 0u) << c.damage << ": " << listed;
    EXPECT_NE(listed.find(repair), std::string::npos) << c.damage;
    // A damaged history must not block writing: the text reaches the disk and the save succeeds,
    // with the trouble reported as a warning.
    const SaveResult saved = save_file_with_revision(damaged.str(), "a.md", "two", std::nullopt, true);
    EXPECT_TRUE(saved.saved) << c.damage;
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(saved.historyWarning.has_value()) << c.damage;
    EXPECT_EQ(saved.historyWarning->rfind(unreadable, 0), 0u) << c.damage << ": " << *saved.historyWarning;
    EXPECT_NE(saved.historyWarning->find(repair), std::string::npos) << c.damage;
    EXPECT_EQ(read_text(dws / "a.md"), "two");
  }
  // A repository without commits yet is an empty history, not damage.
  ScratchFolder unborn;
  // Removing a document that was never recorded creates the repository but no commit, which leaves
  // HEAD pointing at a branch that does not exist yet.
  commit_auto_save(fs::canonical(unborn.path()), {HistoryChange::remove("never.md")}, 1);
  ASSERT_TRUE(fs::exists(unborn / ".mossquill/history.git/HEAD"));
  EXPECT_TRUE(list_history(unborn.str(), "a.md").empty());
}

TEST_F(History, AFullDiskGivesTheSystemsReason) {
  // Random bytes do not compress, so the stored object stays near 200000 bytes and passes the
  // 50000 limit. A run of equal bytes would shrink below it. The fixed seed keeps each run the
  // same.
  std::mt19937 random(1);
  std::string incompressible(200000, '\0');
  for (char& c : incompressible) c = static_cast<char>(random());
  write_text(ws / "a.md", incompressible);
  // Creates the repository while there is no limit yet, so the later failure comes from writing
  // the large text and not from the setup. It is also the one commit counted at the end.
  save_file(folder.str(), "b.md", "x");
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  // The limit is set in a child process because a lowered hard limit cannot normally be raised
  // again and would spoil the tests that follow.
  const pid_t child = ::fork();
  if (child == 0) {
    // A file size limit fails object writes the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
    // process, and that error is what the message must carry.
    const struct rlimit limit { 50000, 50000 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string message = error_of([&] { create_history_checkpoint(folder.str(), "a.md", "Mark"); });
    (void)!::write(report[1], message.data(), message.size());
    // _exit skips destructors and exit handlers, so the child neither deletes the scratch folder
    // the parent still uses nor runs the test framework's shutdown.
    _exit(0);
  }
  ::close(report[1]);
  // The parent has closed its own write end, so read returns 0 once the child is gone. Reading
  // comes before waitpid, so the child cannot get stuck on a full pipe.
  std::string message;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(message, "File too large (os error 27)");
  EXPECT_EQ(commit_count(ws), 1);
}

// Commits whose blobs and trees the history holds already store only the
// commit itself; when the store refuses that, the commit must fail and HEAD
// stay, never answer an id that names nothing.
TEST(HistoryWrites, ACommitTheStoreRefusesFails) {
  const std::int64_t t = 1765700000;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> setup;
    // Returns a text when the commit goes through, so a commit that wrongly succeeds fails the
    // check for the prefix threw: below.
    std::function<std::string(const fs::path&)> action;  // run where no file can grow
  };
  const Case cases[] = {
      {"checkpoint of a recorded text", [](const fs::path& ws) { save_file(ws.string(), "a.md", "one"); },
       [](const fs::path& ws) { return create_history_checkpoint(ws.string(), "a.md", "Mark").id; }},
      {"removal back to an earlier tree",
       [&](const fs::path& ws) {
         // The second save amends the first, but the first tree, with a.md alone, stays in the
         // store. Removing b.md leads back to that tree, so the commit object is the only new one
         // to write.
         save_at(ws, "a.md", "1", t);
         save_at(ws, "b.md", "2", t + 10);
       },
       [&](const fs::path& ws) {
         commit_auto_save(ws, {HistoryChange::remove("b.md")}, t + 20);
         return std::string("committed");
       }},
      {"amend back to the burst's earlier text",
       [&](const fs::path& ws) {
         // The text 1 is replaced by 2 in the same burst, yet its blob and tree remain stored.
         // Going back to 1 at t + 20 therefore needs just a new commit object.
         save_at(ws, "a.md", "1", t);
         save_at(ws, "a.md", "2", t + 10);
       },
       [&](const fs::path& ws) {
         save_at(ws, "a.md", "1", t + 20);
         return std::string("committed");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const fs::path ws = fs::canonical(folder.path());
    c.setup(ws);
    // Taken before the action and compared afterwards: the branch may not move to a commit that
    // was not stored.
    const std::string head = git_out(ws, "rev-parse HEAD");
    const std::string got = storage_test::in_child_with_file_limit(16, [&] { return c.action(ws); });
    EXPECT_EQ(got.rfind("threw: ", 0), 0u) << got;
    EXPECT_NE(got.find("File too large"), std::string::npos) << got;
    EXPECT_EQ(git_out(ws, "rev-parse HEAD"), head);
    auto fsck = storage_test::git(ws, "fsck --strict --no-dangling");
    EXPECT_EQ(fsck.status, 0) << fsck.output;
  }
}
