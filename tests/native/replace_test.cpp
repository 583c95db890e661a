/*
 * Exercises workspace-wide find and replace from the matcher up to the command layer: matching,
 * planning with previews and a match limit, applying, undoing, and recovery after a killed
 * process. Most cases build a scratch folder, take a document's revision, pass it to apply
 * together with match indexes, then hand the returned new revisions and checkpoint id to undo. A
 * revision is therefore the proof that a document has not moved between two steps, and must be
 * read after the last write to it. Results are checked on disk and also by running git against the
 * history inside the folder.
 */
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "native/support/command_harness.h"
#include "native/support/storage_fixture.h"
#include "replace/pending.h"
#include "replace/replace.h"
#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/history_packs.h"
#include "lib/storage/writer_locks.h"
#include "lib/storage/revisions.h"
#include "update_lock/update_lock.h"

using namespace mq::replace;
using storage_test::error_of;
using storage_test::read_text;
using storage_test::ScratchFolder;
using storage_test::write_text;

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// One row of the matcher table: a text, what to find in it, the two switches and the spans that
// must come back.
struct MatchCase {
  const char* text;
  const char* find;
  bool match_case;
  bool whole_word;
  // Half-open byte ranges into `text`, not characters: in "caf\xC3\xA9" the last letter takes two
  // bytes, so the word spans 0 to 5.
  Spans expected;
};

class Matching : public ::testing::TestWithParam<MatchCase> {};

// Both strings are streamed into the failure message, because the parameter itself is a plain
// struct that would otherwise print as raw bytes.
TEST_P(Matching, FindsTheMatches) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(find_replace_matches(c.text, c.find, c.match_case, c.whole_word), c.expected) << c.text << " / " << c.find;
}

const MatchCase kMatchCases[] = {
    {"aaaa", "aa", true, false, {{0, 2}, {2, 4}}},
    {"aaaa", "AA", false, false, {{0, 2}, {2, 4}}},
    {"aaaa", "AA", true, false, {}},
    {"the cat's bowl", "cat", true, true, {{4, 7}}},
    {"(cat)", "cat", true, true, {{1, 4}}},
    {"cats _cat cat9", "cat", true, true, {}},
    {"aaa", "aa", true, true, {}},
    {"Cat cAT", "cat", false, true, {{0, 3}, {4, 7}}},
    {"stra\xC3\x9F"
     "e",
     "STRASSE",
     false,
     false,
     {}},
    {"\xC4\xB0zmir", "i", false, false, {{0, 2}, {4, 5}}},
    {"\xC4\xB0"
     "a",
     "i\xCC\x87"
     "a",
     false,
     false,
     {{0, 3}}},
    // A later candidate inside the character that ended a match is passed over.
    {"\xC4\xB0\xC4\xB0", "i\xCC\x87i", false, false, {{0, 4}}},
    {"\xC4\xB0"
     "a\xC4\xB0"
     "a\xC4\xB0",
     "\xCC\x87"
     "ai",
     false,
     false,
     {{0, 5}}},
    {"caf\xC3\xA9 CAF\xC3\x89", "caf\xC3\xA9", false, true, {{0, 5}, {6, 11}}},
    {"\xC3\xA9"
     "cat",
     "cat",
     true,
     true,
     {}},
    {"a + b", "+", true, true, {{2, 3}}},
    {"x+y", "+", true, true, {}},
    {" +y", "+", true, true, {}},
    {"", "a", false, false, {}},
    {"abc", "", false, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, Matching, ::testing::ValuesIn(kMatchCases));

// Limits are tested on both sides of the edge: 256 passes and 257 fails for the find text, 36 is
// kept whole and 37 is shortened for a label.
TEST(ReplaceText, FindTextAndLabels) {
  EXPECT_EQ(error_of([] { validate_find_text(""); }), "Type the text to find");
  EXPECT_EQ(error_of([] { validate_find_text(std::string(256, 'a')); }), "");
  // Two bytes per character make this 512 bytes long, so its acceptance shows that the limit
  // counts characters rather than bytes.
  std::string wide;
  for (int i = 0; i < 256; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(error_of([&] { validate_find_text(wide); }), "");
  EXPECT_EQ(error_of([] { validate_find_text(std::string(257, 'a')); }),
            "The text to find exceeds the 256 character limit");

  // A tab, a DEL and the two-byte control U+0085 each turn into one space, so a label stays on a
  // single line.
  EXPECT_EQ(shorten_for_label("a\tb\x7f"
                              "c\xC2\x85"),
            "a b c ");
  EXPECT_EQ(shorten_for_label(std::string(36, 'x')), std::string(36, 'x'));
  // The ellipsis takes one of the 36 places, which leaves 35 characters of the text itself.
  EXPECT_EQ(shorten_for_label(std::string(37, 'x')), std::string(35, 'x') + "\xE2\x80\xA6");
  // With both parts at their longest, a label has 17 characters for "Before replacing ", 6 for "
  // with ", four quotation marks and twice 36 for the texts: 99 in total. The bound below
  // multiplies that by three because the quotes and the ellipsis are three bytes each in UTF-8.
  EXPECT_EQ(checkpoint_label("Anna", "Hannah"),
            "Before replacing \xE2\x80\x9C"
            "Anna\xE2\x80\x9D with \xE2\x80\x9CHannah\xE2\x80\x9D");
  // The longest label still passes as a checkpoint name.
  EXPECT_LE(checkpoint_label(std::string(300, 'x'), std::string(300, 'y')).size(), 99u * 3);
}

// Seven documents are not needed to tell the skip rules apart: each file here either has a match
// at a chosen offset or has one reason to be left out of the plan.
TEST(ReplacePlan, MatchesWithLinesOffsetsAndSnippets) {
  ScratchFolder folder;
  write_text(folder / "b.md", "\xF0\x9F\x98\x80 Anna\r\nsecond Anna\r\n");
  write_text(folder / "a.md", std::string(100, 'x') + "Anna" + std::string(500, 'y') + "\n");
  write_text(folder / "Z.md", "anna");
  // The stray 0xFF byte makes this invalid UTF-8, so the plan leaves the document out although it
  // contains the word.
  write_text(folder / "bad.md",
             "\xFF"
             "Anna");
  // 4 + 2097149 is 2097153 bytes, one above 2 MiB, so this one is skipped; the next, at exactly
  // 2097152, is still read.
  write_text(folder / "big.md", "Anna" + std::string(2097149, ' '));
  write_text(folder / "exact.md", "Anna" + std::string(2097148, ' '));
  const ReplacePlan plan = plan_replace_in_workspace(folder.str(), "Anna", true, false);
  ASSERT_EQ(plan.files.size(), 3u);
  EXPECT_FALSE(plan.truncated);
  EXPECT_EQ(plan.files[0].file, "a.md");  // byte order: capitals would sort first, Z.md has no exact match
  EXPECT_EQ(plan.files[1].file, "b.md");
  EXPECT_EQ(plan.files[2].file, "exact.md");

  // The match sits 100 characters into a long line, so the snippet is cut: three dots plus 80
  // characters of context put the match at 83 within the snippet, while `from` and `to` still
  // refer to the document.
  const ReplaceMatch& far = plan.files[0].matches[0];
  EXPECT_EQ(far.line, 1u);
  EXPECT_EQ(far.from, 100u);
  EXPECT_EQ(far.to, 104u);
  EXPECT_EQ(far.snippetFrom, 83u);
  EXPECT_EQ(far.snippetTo, 87u);
  EXPECT_EQ(far.snippet.substr(0, 3), "...");
  EXPECT_EQ(far.snippet.substr(83, 4), "Anna");

  const auto& crlf = plan.files[1].matches;
  ASSERT_EQ(crlf.size(), 2u);
  EXPECT_EQ(crlf[0].from, 3u);  // the emoji counts two units
  EXPECT_EQ(crlf[0].snippet, "\xF0\x9F\x98\x80 Anna");
  EXPECT_EQ(crlf[0].snippetFrom, 3u);
  EXPECT_EQ(crlf[1].line, 2u);
  // Offsets run on from the start of the document and count UTF-16 units: 2 for the emoji, 1 for
  // the space, 4 for the name and 2 for the CRLF put line two at 9, and "second " adds 7.
  EXPECT_EQ(crlf[1].from, 16u);
  EXPECT_EQ(crlf[1].snippet, "second Anna");
  // The plan's revision must equal one computed from the file on its own, since apply later
  // compares such values to detect edits.
  EXPECT_EQ(plan.files[1].revision, mq::storage::file_revision(folder / "b.md", read_text(folder / "b.md")));

  // Ignoring case brings in Z.md as the fourth file; the invalid and the oversized document stay
  // out either way.
  EXPECT_EQ(plan_replace_in_workspace(folder.str(), "anna", false, false).files.size(), 4u);
  EXPECT_TRUE(plan_replace_in_workspace(folder.str(), "nobody", false, false).files.empty());
  EXPECT_EQ(error_of([&] { plan_replace_in_workspace(folder.str(), "", false, false); }), "Type the text to find");
  EXPECT_EQ(error_of([&] { plan_replace_in_workspace((folder / "a.md").string(), "x", false, false); }),
            "Workspace is not a directory");
}

// 1500 and 500 matches reach the limit exactly, which is not yet a truncation. One match more in
// b.md is dropped, so b.md keeps 500, and c.md does not appear in the plan.
TEST(ReplacePlan, StopsAt2000Matches) {
  ScratchFolder folder;
  std::string many;
  for (int i = 0; i < 1500; ++i) many += "w ";
  write_text(folder / "a.md", many);
  std::string rest;
  for (int i = 0; i < 500; ++i) rest += "w ";
  write_text(folder / "b.md", rest);
  ReplacePlan plan = plan_replace_in_workspace(folder.str(), "w", true, false);
  EXPECT_FALSE(plan.truncated);
  ASSERT_EQ(plan.files.size(), 2u);
  write_text(folder / "b.md", rest + "w");
  write_text(folder / "c.md", "w");
  plan = plan_replace_in_workspace(folder.str(), "w", true, false);
  EXPECT_TRUE(plan.truncated);
  ASSERT_EQ(plan.files.size(), 2u);
  EXPECT_EQ(plan.files[1].matches.size(), 500u);
}

// Many documents, read several at a time: the limit still falls in path
// order, on the document where the count passes it.
TEST(ReplacePlan, StopsAt2000MatchesInPathOrderOverManyDocuments) {
  // `files` and `last_matches` describe the plan expected: how many documents it lists and how
  // many matches the final one keeps. For 70 documents of 30, 66 full ones make 1980, so the 67th
  // supplies the remaining 20.
  struct Case {
    int documents, matches_each;
    std::size_t files;
    std::size_t last_matches;
    bool truncated;
  } cases[] = {
      {50, 40, 50, 40, false},  // exactly the limit
      {70, 40, 50, 40, true},   // the 51st document is not taken
      {70, 30, 67, 20, true},   // the 67th document is cut short
      {200, 1, 200, 1, false},  // more documents than one read at a time
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    std::string text;
    for (int i = 0; i < c.matches_each; ++i) text += "w ";
    for (int d = 0; d < c.documents; ++d) {
      char name[16];
      // Zero-padding makes byte order agree with numeric order, so the position in the plan can be
      // compared directly with the number in the name.
      std::snprintf(name, sizeof name, "d%03d.md", d);
      write_text(folder / name, text);
    }
    const ReplacePlan plan = plan_replace_in_workspace(folder.str(), "w", true, false);
    EXPECT_EQ(plan.truncated, c.truncated) << c.documents << "x" << c.matches_each;
    ASSERT_EQ(plan.files.size(), c.files) << c.documents << "x" << c.matches_each;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "d%03zu.md", i);
      EXPECT_EQ(plan.files[i].file, name);
    }
    EXPECT_EQ(plan.files.back().matches.size(), c.last_matches) << c.documents << "x" << c.matches_each;
    // Each "w " is two units wide, so match n, counted from one, starts at 2 * (n - 1): with 20
    // kept, the last starts at 38. This shows the cut keeps the earliest matches of the document.
    EXPECT_EQ(plan.files.back().matches.back().from, 2 * (c.last_matches - 1));
  }
}

// Fixture for apply and undo on a fresh folder per test, with helpers that read revisions and the
// git history, and a repository check after the test body.
class ReplaceFlow : public ::testing::Test {
 protected:
  ScratchFolder folder;

  // Computed from what is on disk at the moment of the call, so a value taken before a later write
  // is stale. Tests use that on purpose to imitate an edit made after the preview.
  std::string revision(const std::string& name) {
    return mq::storage::file_revision(folder / name, read_text(folder / name));
  }
  // `indexes` number the matches within the document from zero, in the order the matcher finds
  // them, and are passed on unsorted and with duplicates intact.
  ReplaceSelection select(const std::string& name, std::vector<std::uint64_t> indexes) {
    return ReplaceSelection{name, revision(name), std::move(indexes)};
  }
  // One line per commit, newest first, as author name, a tab and the subject; the author tells
  // checkpoints from auto-saves.
  std::string git_log() { return storage_test::git(folder.path(), "log --format=%an%x09%s").output; }
  // Whatever a case did, the history stays a valid repository.
  void TearDown() override {
    // Cases that never got as far as a checkpoint or save may have no repository to check.
    if (!std::filesystem::exists(folder / ".mossquill/history.git")) return;
    // The output is searched as well as the status, because git fsck can print warnings and still
    // exit with zero.
    const auto fsck = storage_test::git(folder.path(), "fsck --strict");
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    EXPECT_EQ(fsck.output.find("error"), std::string::npos) << fsck.output;
    EXPECT_EQ(fsck.output.find("warning"), std::string::npos) << fsck.output;
  }
};

// Covers the full round trip: three documents replaced, a checkpoint and an auto-save committed,
// the undo, a later ordinary save, and a second undo that must be refused.
TEST_F(ReplaceFlow, ApplyCheckpointsThenUndoRestoresEveryByte) {
  write_text(folder / "one.md", "Anna met Anna.\r\n");
  write_text(folder / "Notes/two.md", "Dear Anna,\n");
  write_text(folder / "three.md", "Annabel and ANNA\n");
  const std::string one = read_text(folder / "one.md");

  // Index 1 is listed twice and out of order for one.md, yet counts once, giving two replacements.
  // Whole-word matching passes over "Annabel" in three.md, so its index 0 is "ANNA".
  ReplaceOutcome out =
      apply_replace_in_workspace(folder.str(), "Anna", "Hannah", false, true,
                                 {select("one.md", {1, 0, 1}), select("Notes/two.md", {0}), select("three.md", {0})});
  ASSERT_EQ(out.status, "applied") << out.reason.value_or("");
  ASSERT_TRUE(out.checkpointId);
  EXPECT_EQ(out.checkpointId->size(), 40u);
  EXPECT_FALSE(out.historyWarning);
  ASSERT_EQ(out.files.size(), 3u);
  EXPECT_EQ(out.files[0].replacements, 2u);
  EXPECT_EQ(out.files[2].file, "three.md");
  EXPECT_EQ(read_text(folder / "one.md"), "Hannah met Hannah.\r\n");
  EXPECT_EQ(read_text(folder / "three.md"), "Annabel and Hannah\n");
  // The revision returned by apply must be the one a fresh read gives, otherwise the undo built
  // from it would be refused.
  EXPECT_EQ(*out.files[0].newRevision, revision("one.md"));
  const std::string log = git_log();
  EXPECT_NE(log.find("mossquill Checkpoint\tCheckpoint: Before replacing \xE2\x80\x9C"
                     "Anna\xE2\x80\x9D with "
                     "\xE2\x80\x9CHannah\xE2\x80\x9D"),
            std::string::npos)
      << log;
  // Found at position 0 means the newest commit is the auto-save, so the checkpoint was committed
  // before it.
  EXPECT_EQ(log.find("mossquill Auto-Save"), 0u) << log;
  // The texts and the closing auto-save went into packs, not a file each.
  const std::string head = storage_test::git(folder.path(), "rev-parse HEAD").output;
  // Git keeps a loose object in a directory named by the first two hex digits of its id, with the
  // rest as the file name; other directories, such as the one for packs, fail the size test. Loose
  // objects may exist, but none may be a document's text or the HEAD commit.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / ".mossquill/history.git/objects")) {
    const std::string dir = entry.path().parent_path().filename().string();
    if (!entry.is_regular_file() || dir.size() != 2) continue;
    const std::string id = dir + entry.path().filename().string();
    EXPECT_NE(storage_test::git(folder.path(), "cat-file -t " + id).output, "blob\n") << id;
    EXPECT_NE(id + "\n", head);
  }

  // Undo is given the revisions apply returned, not the ones from before the replace: they let it
  // verify that the documents still hold what apply wrote.
  std::vector<UndoFile> undo;
  for (const auto& f : out.files) undo.push_back(UndoFile{f.file, *f.newRevision});
  const ReplaceOutcome back = undo_replace_in_workspace(folder.str(), *out.checkpointId, undo);
  ASSERT_EQ(back.status, "restored") << back.reason.value_or("");
  EXPECT_EQ(back.checkpointId, out.checkpointId);
  EXPECT_EQ(read_text(folder / "one.md"), one);
  EXPECT_EQ(read_text(folder / "Notes/two.md"), "Dear Anna,\n");
  EXPECT_EQ(read_text(folder / "three.md"), "Annabel and ANNA\n");
  EXPECT_EQ(*back.files[1].newRevision, revision("Notes/two.md"));
  // The undo is a commit of its own: the replaced text stays in the history
  // under the replace's commit, and the next save starts a burst of its own.
  const auto git_text = [&](const std::string& args) { return storage_test::git(folder.path(), args).output; };
  // The undo adds a commit with the same subject as the replace's auto-save instead of amending
  // it, so three entries are expected, newest first.
  EXPECT_EQ(git_text("log --format=%an%x09%s -3"),
            "mossquill Auto-Save\tAuto-save one.md, Notes/two.md, three.md\n"
            "mossquill Auto-Save\tAuto-save one.md, Notes/two.md, three.md\n"
            "mossquill Checkpoint\tCheckpoint: Before replacing \xE2\x80\x9C"
            "Anna\xE2\x80\x9D with \xE2\x80\x9CHannah\xE2\x80\x9D\n");
  EXPECT_EQ(git_text("show HEAD~1:three.md"), "Annabel and Hannah\n");
  EXPECT_EQ(git_text("show HEAD:three.md"), "Annabel and ANNA\n");
  // This trailer in the undo's commit goes with the check that follows: the next auto-save, though
  // it comes at once, adds a commit and does not fold into the undo's.
  EXPECT_NE(git_text("log -1 --format=%B HEAD").find("mossquill-Amendable: false"), std::string::npos);
  write_text(folder / "one.md", "Anna met Anna again.\n");
  mq::storage::commit_auto_save(std::filesystem::canonical(folder.path()),
                                {mq::storage::HistoryChange::write("one.md", "Anna met Anna again.\n")},
                                mq::storage::unix_now_secs());
  EXPECT_EQ(git_text("log --format=%s -2"), "Auto-save one.md\nAuto-save one.md, Notes/two.md, three.md\n");
  // The commit before the new save still holds the text the undo restored.
  EXPECT_EQ(git_text("show HEAD~1:one.md"), one);
  const auto fsck = storage_test::git(folder.path(), "fsck --strict --no-dangling");
  EXPECT_EQ(fsck.status, 0) << fsck.output;

  // A second undo finds the documents no longer as apply left them.
  const ReplaceOutcome again = undo_replace_in_workspace(folder.str(), *out.checkpointId, undo);
  EXPECT_EQ(again.status, "refused");
  EXPECT_EQ(again.files.size(), 3u);
  EXPECT_EQ(*again.reason, "Some files changed since the replace. Use History to restore individual files.");
  EXPECT_FALSE(again.checkpointId);
}

// Another reader (an export, a sync program) sees each document's earlier
// text or its new one, never a mix; a hard link elsewhere keeps the earlier
// text, as after any save.
// Every object the history's store holds, one "id type" line each, sorted.
std::string all_objects(const ScratchFolder& folder) {
  // Asks git for loose and packed objects alike, including ones no commit reaches, so comparing
  // two results notices a loss that walking the log would miss.
  return storage_test::git(folder.path(), "cat-file --batch-all-objects --batch-check='%(objectname) %(objecttype)'")
      .output;
}

// Each replace adds packs to the history; combining them leaves one pack
// with every object the old packs held, and the history reads as before.
TEST_F(ReplaceFlow, CombiningPacksKeepsEveryObject) {
  write_text(folder / "a.md", "word0\n");
  write_text(folder / "b.md", "other\n");
  constexpr int kReplaces = 20;
  std::vector<std::string> checkpoints;
  // Each round turns word i into word i + 1, so the next round's find text exists only if the
  // previous replace succeeded, and checkpoint i holds "word" followed by i.
  for (int i = 0; i < kReplaces; ++i) {
    const ReplaceOutcome out = apply_replace_in_workspace(
        folder.str(), "word" + std::to_string(i), "word" + std::to_string(i + 1), true, true, {select("a.md", {0})});
    ASSERT_EQ(out.status, "applied") << out.reason.value_or("");
    checkpoints.push_back(*out.checkpointId);
  }
  const std::filesystem::path ws = std::filesystem::canonical(folder.path());
  // A precondition of the test: with too few packs the combining step would have nothing to prove.
  ASSERT_GT(mq::storage::history_pack_indexes(ws).size(), mq::storage::kMaxHistoryPacks);
  const std::string objects = all_objects(folder);
  const std::string log = git_log();
  {
    // Combining runs while the writer locks are held. The inner scope releases them before the
    // history is read and before they are taken again for the second call.
    mq::storage::WriterLocks locks(ws);
    EXPECT_TRUE(mq::storage::combine_history_packs(ws));
  }
  // Three views must agree afterwards: a single pack index, the same object list and log, and each
  // checkpoint still giving the text from before its replace.
  EXPECT_EQ(mq::storage::history_pack_indexes(ws).size(), 1u);
  EXPECT_EQ(all_objects(folder), objects);
  EXPECT_EQ(git_log(), log);
  for (int i = 0; i < kReplaces; ++i)
    EXPECT_EQ(storage_test::git(folder.path(), "show " + checkpoints[i] + ":a.md").output,
              "word" + std::to_string(i) + "\n");
  // One pack: nothing to combine.
  mq::storage::WriterLocks locks(ws);
  // The return value says whether anything was combined, so a history with one pack answers false.
  EXPECT_FALSE(mq::storage::combine_history_packs(ws));
}

// Through the commands, the packs are combined in the background once they
// are many, while further replaces go on; none of their commits is lost.
TEST_F(ReplaceFlow, ManyReplacesAreCombinedInTheBackground) {
  mq::testing::CommandHarness h;
  write_text(folder / "a.md", "word0\n");
  // Dumping the path as JSON adds the quotes and escapes, so it can be pasted into the argument
  // text as it is.
  const std::string dir = nlohmann::json(folder.str()).dump();
  constexpr int kReplaces = 24;
  for (int i = 0; i < kReplaces; ++i) {
    // The revision is read again in each round because the previous replace rewrote a.md. With
    // empty options the result is the same whatever case or word rule applies, as the file holds
    // just one word.
    const std::string got = h.outcome("apply_replace", "{\"dir\":" + dir + ",\"find\":\"word" + std::to_string(i) +
                                                           "\",\"replace\":\"word" + std::to_string(i + 1) +
                                                           "\",\"options\":{},\"selections\":[[\"a.md\",\"" +
                                                           revision("a.md") + "\",[0]]]}");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(got.rfind("OK {\"status\":\"applied\"", 0), 0u) << got;
  }
  const std::filesystem::path ws = std::filesystem::canonical(folder.path());
  // A watchdog, not a speed target: the combination runs on its own thread.
  for (int wait = 0; wait < 600 && mq::storage::history_pack_indexes(ws).size() > mq::storage::kMaxHistoryPacks / 2;
       ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The loop above gives the background thread up to 600 waits of 100 ms, about a minute, and ends
  // early once the number of packs is down to half the maximum.
  EXPECT_LE(mq::storage::history_pack_indexes(ws).size(), mq::storage::kMaxHistoryPacks / 2);
  {
    // Taking the locks waits for a combination still removing old packs.
    mq::storage::WriterLocks locks(ws);
  }
  // Each replace commits a checkpoint and an auto-save, so 24 replaces must leave exactly 48
  // commits; fewer would mean one was lost or amended.
  EXPECT_EQ(storage_test::git(folder.path(), "rev-list --count HEAD").output, std::to_string(2 * kReplaces) + "\n");
  EXPECT_EQ(storage_test::git(folder.path(), "show HEAD:a.md").output, "word" + std::to_string(kReplaces) + "\n");
  // HEAD~47 is the first of the 48 commits, the checkpoint taken before the first replace.
  EXPECT_EQ(storage_test::git(folder.path(), "show HEAD~" + std::to_string(2 * kReplaces - 1) + ":a.md").output,
            "word0\n");
}

// A reader thread loops over large documents while the main thread applies a replace and undoes
// it, recording any read that matches neither the old nor the new text.
TEST_F(ReplaceFlow, ReadersSeeEachDocumentWholeAndLinksKeepTheirText) {
  constexpr int kDocs = 6;
  const std::string filler(512 * 1024, 'x');
  const auto doc = [](int i) { return "big" + std::to_string(i) + ".md"; };
  // The name stands before and after half a MiB of filler, so a document written in place could be
  // caught with a new start and an old end. The two places are also matches 0 and 1.
  const auto text = [&](const std::string& who) { return who + "\n" + filler + "\n" + who + "\n"; };
  std::vector<ReplaceSelection> chosen;
  for (int i = 0; i < kDocs; ++i) {
    write_text(folder / doc(i), text("Anna"));
    chosen.push_back(select(doc(i), {0, 1}));
  }
  ScratchFolder elsewhere;
  // A second name for the same file, outside the workspace, shows whether the replace writes into
  // the existing file or puts a new one in its place.
  std::filesystem::create_hard_link(folder / doc(0), elsewhere / "linked.md");

  // The flag and the counter are shared by both threads and so are atomic. `mixed` is a plain
  // vector that the reader alone fills, and it is looked at only after the join.
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::vector<std::string> mixed;
  std::thread reader([&] {
    while (!done) {
      for (int i = 0; i < kDocs; ++i) {
        const std::string seen = read_text(folder / doc(i));
        if (seen != text("Anna") && seen != text("Hannah")) mixed.push_back(doc(i));
        ++reads;
      }
    }
  });
  // Twelve further reads include at least one full round over the six documents that began after
  // the call, so the reader is surely active before the replace, and has seen its result before
  // the undo.
  const auto wait_for_reads = [&] {
    for (const int start = reads; reads < start + 2 * kDocs;) std::this_thread::yield();
  };
  wait_for_reads();
  const ReplaceOutcome out = apply_replace_in_workspace(folder.str(), "Anna", "Hannah", true, false, chosen);
  wait_for_reads();
  std::vector<UndoFile> undo;
  // Fallback values keep a failed apply from ending the test here: the reader thread must be
  // joined first, since destroying a joinable std::thread terminates the process. The checks
  // therefore come after the join.
  for (const auto& f : out.files) undo.push_back(UndoFile{f.file, f.newRevision.value_or("")});
  const ReplaceOutcome undone = undo_replace_in_workspace(folder.str(), out.checkpointId.value_or(""), undo);
  done = true;
  reader.join();
  EXPECT_EQ(out.status, "applied") << out.reason.value_or("");
  EXPECT_EQ(undone.status, "restored") << undone.reason.value_or("");
  // `front()` is reached only when the expectation fails, that is when the vector has an element,
  // because the message is not evaluated otherwise.
  EXPECT_TRUE(mixed.empty()) << mixed.size() << " reads saw a mix, the first of " << mixed.front();
  EXPECT_EQ(read_text(elsewhere / "linked.md"), text("Anna"));
  // The workspace name now belongs to a new file with a single link, while the earlier file lives
  // on under the other name.
  EXPECT_EQ(std::filesystem::hard_link_count(folder / doc(0)), 1u);
}

// Two kinds of failure are told apart: bad arguments raise an error, while a document that no
// longer fits the preview gives an "aborted" outcome with a reason. In both, the documents and the
// log must stay as they were.
TEST_F(ReplaceFlow, ApplyRefusesOrAbortsWithNothingWritten) {
  write_text(folder / "a.md", "Anna and Anna\n");
  write_text(folder / "b.md", "Anna\n");
  const std::string a = read_text(folder / "a.md");
  // Taken before any edit; `sb` is used again further down, after b.md has changed, as a selection
  // from an outdated preview.
  const ReplaceSelection sa = select("a.md", {0});
  const ReplaceSelection sb = select("b.md", {0});
  // The find text is fixed to "Anna" without whole-word matching; the defaults let a case name
  // just the part it varies.
  const auto apply = [&](std::vector<ReplaceSelection> s, std::string replace = "Hannah", bool match_case = true) {
    return apply_replace_in_workspace(folder.str(), "Anna", replace, match_case, false, s);
  };
  struct Refusal {
    std::function<void()> run;
    const char* message;
  };
  // None of these calls may write, so `sa` stays valid throughout the table. Repeated names and
  // missing files are reported by whichever comes first in the list, as the two longer lists show.
  const Refusal refusals[] = {
      {[&] { apply({sa}, std::string(4097, 'r')); }, "The replacement text exceeds the 4 KiB limit"},
      {[&] {
         apply({sa, ReplaceSelection{"b.md", sb.revision, {}}});
       },
       "Each selected file needs at least one match"},
      {[&] {
         apply({sa, sa});
       },
       "a.md is listed more than once"},
      {[&] {
         apply({ReplaceSelection{"gone.md", "r", {0}}});
       },
       "File does not exist"},
      {[&] {
         apply({ReplaceSelection{"../x.md", "r", {0}}});
       },
       "Only relative file paths are allowed"},
      {[&] { apply({}); }, "Choose at least one file"},
      // The list is refused at its first fault, in order.
      {[&] {
         apply({ReplaceSelection{"gone.md", "r", {0}}, sa, sa});
       },
       "File does not exist"},
      {[&] {
         apply({sa, sb, sa, ReplaceSelection{"gone.md", "r", {0}}});
       },
       "a.md is listed more than once"},
      {[&] { apply_replace_in_workspace((folder / "a.md").string(), "Anna", "Hannah", true, false, {sa}); },
       "Workspace is not a directory"},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(error_of(r.run), r.message);
  // 4096 bytes is the largest replacement accepted, one less than in the first refusal. This call
  // does write, so the text is put back and a new selection is taken, because the file behind the
  // old revision has been replaced.
  EXPECT_EQ(apply({sa}, std::string(4096, 'r')).status, "applied");
  write_text(folder / "a.md", a);
  const ReplaceSelection fresh = select("a.md", {0});

  write_text(folder / "b.md", "Anna edited\n");
  ReplaceOutcome out = apply({fresh, sb});
  EXPECT_EQ(out.status, "aborted");
  // Only the document that changed is listed; a.md was still as previewed but is left alone as
  // well, since one stale document stops the whole replace.
  ASSERT_EQ(out.files.size(), 1u);
  EXPECT_EQ(out.files[0].outcome, "changed");
  EXPECT_EQ(*out.reason, "Changed since the preview: b.md. Nothing was replaced; preview again.");
  EXPECT_EQ(read_text(folder / "a.md"), a);

  // "Anna and Anna" has matches 0 and 1, so index 2 does not exist even though the revision is
  // current.
  out = apply({ReplaceSelection{"a.md", fresh.revision, {2}}});
  EXPECT_EQ(*out.reason, "The matches in a.md no longer agree with the preview. Nothing was changed; preview again.");
  EXPECT_TRUE(out.files.empty());

  // The same text as found: nothing written, no checkpoint.
  const std::string log_before = git_log();
  // Replacing "Anna" with itself leaves identical bytes, which counts as applied with an
  // "unchanged" entry rather than as a failure.
  out = apply({fresh}, "Anna");
  EXPECT_EQ(out.status, "applied");
  ASSERT_EQ(out.files.size(), 1u);
  EXPECT_EQ(out.files[0].outcome, "unchanged");
  EXPECT_FALSE(out.checkpointId);
  EXPECT_EQ(git_log(), log_before);

  write_text(folder / "c.md",
             "\xFF"
             "Anna");
  out = apply({select("c.md", {0})});
  EXPECT_EQ(*out.reason, "c.md is not UTF-8 text. Nothing was changed.");

  // The document is exactly 2 MiB, so it can be read, but "Hannah" is two bytes longer than "Anna"
  // and the result would pass the limit.
  write_text(folder / "d.md", "Anna" + std::string(2097148, ' '));
  out = apply({select("d.md", {0})});
  EXPECT_EQ(*out.reason, "Replacing would make d.md larger than 2 MiB. Nothing was changed.");

  // The lock belongs to the process, not to this folder, so it has to be released again or the
  // applies that follow would be refused too.
  mq::process_update_lock().set_installing(true);
  EXPECT_EQ(error_of([&] { apply({fresh}); }), "locked");
  mq::process_update_lock().set_installing(false);
  EXPECT_EQ(read_text(folder / "a.md"), a);

  // A document the writer made read-only is refused in the save's words,
  // before the checkpoint; a read-only one that would not change is no bar.
  write_text(folder / "r.md", "Anna\n");
  write_text(folder / "same.md", "Anna\n");
  // No write bit for anyone; apply has to notice this by itself, since renaming a new file over
  // the old one depends on the directory's permissions, not on the file's.
  const auto read_only =
      std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
  std::filesystem::permissions(folder / "r.md", read_only);
  std::filesystem::permissions(folder / "same.md", read_only);
  // An ordinary save sets the wording that apply must repeat, with its own ending about nothing
  // having changed.
  EXPECT_EQ(error_of([&] { mq::storage::save_file(folder.str(), "r.md", "x"); }),
            "Cannot save r.md because it is read-only");
  const std::string log_read_only = git_log();
  // The writable a.md comes first in the list and must still be untouched, so the read-only check
  // covers the list before any document is written.
  out = apply({fresh, select("r.md", {0})});
  EXPECT_EQ(out.status, "aborted");
  EXPECT_EQ(*out.reason, "Cannot save r.md because it is read-only. Nothing was changed.");
  EXPECT_FALSE(out.checkpointId);
  EXPECT_EQ(read_text(folder / "a.md"), a);
  EXPECT_EQ(read_text(folder / "r.md"), "Anna\n");
  EXPECT_EQ(git_log(), log_read_only);
  out = apply({select("same.md", {0})}, "Anna");
  EXPECT_EQ(out.status, "applied");
  EXPECT_EQ(out.files[0].outcome, "unchanged");
}

// Written in order: at the first failure the files before it get their
// earlier text back and the files after it are never touched.
TEST_F(ReplaceFlow, FailedWritesPutEarlierFilesBack) {
  // One run of the low-level writer: the targets in order and the outcome expected for each.
  // Calling it directly makes it possible to fail at a chosen document.
  struct Case {
    const char* what;
    std::vector<std::string> names;  // "dir:" makes the target a folder: its temporary is written, the rename fails
    std::vector<std::string> outcomes;
  };
  // The first row fails while temporaries are being prepared, the next two while documents are
  // being replaced. Entries before the failure read "reverted" and later ones "not_written",
  // whichever stage it was.
  const Case cases[] = {
      {"the temporary of the second cannot be written",
       {"a.md", "missing/b.md", "c.md", "missing/d.md"},
       {"reverted", "failed", "not_written", "not_written"}},
      {"the third cannot replace its target",
       {"a.md", "c.md", "dir:e.md", "f.md"},
       {"reverted", "reverted", "failed", "not_written"}},
      {"the first cannot replace its target", {"dir:e.md", "a.md"}, {"failed", "not_written"}},
      {"nothing fails", {"a.md", "c.md", "f.md"}, {"replaced", "replaced", "replaced"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WorkItem> items;
    std::vector<ReplaceFileOutcome> entries;
    std::vector<std::string> revisions;
    // Taken by value because the "dir:" mark is cut off the name before it is used as a path.
    for (std::string name : c.names) {
      const bool folder_target = name.rfind("dir:", 0) == 0;
      if (folder_target) name = name.substr(4);
      // The cases share one folder and reuse names, so a file or directory left from the previous
      // case is removed first.
      std::filesystem::remove_all(folder / name);
      if (folder_target)
        std::filesystem::create_directories(folder / name / "inside");
      else if (name.rfind("missing/", 0) != 0)
        write_text(folder / name, "old " + name);
      // The empty string stands for a target that is a folder or does not exist; such entries are
      // skipped when revisions are compared later.
      revisions.push_back(std::filesystem::is_regular_file(folder / name) ? revision(name) : "");
      WorkItem w;
      // Built by hand from the folder, the full path and the relative name, which allows targets
      // that do not exist or are directories.
      w.path = mq::storage::ResolvedPath{folder.path(), folder / name, name};
      w.earlier = "old " + name;
      w.bytes = "new " + name;
      items.push_back(std::move(w));
      // Entries start out as "replaced" with one replacement; the writer corrects them when
      // something fails.
      entries.push_back(ReplaceFileOutcome{name, "replaced", 1, {}, {}});
    }
    std::vector<mq::storage::FileStamp> stamps;
    bool before_flush = false;
    // The last argument is a callback that the writer runs between preparing the temporaries and
    // replacing the first document, which gives the test a look at the state in between.
    const auto failure = write_replace_results(items, entries, &stamps, [&] {
      // Every temporary is written by then, no document replaced yet.
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (std::filesystem::is_regular_file(folder / items[i].path.relative)) {
          EXPECT_EQ(read_text(folder / items[i].path.relative), items[i].earlier);
        }
      }
      before_flush = true;
    });
    // The last entry is enough to tell: in each failing case it reads "not_written", and in the
    // successful one "replaced".
    const bool fails = c.outcomes.back() != "replaced";
    ASSERT_EQ(failure.has_value(), fails);
    // Only a temporary that could not be written stops it before the flush.
    EXPECT_EQ(before_flush, c.names[1] != "missing/b.md");
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string& name = items[i].path.relative;
      EXPECT_EQ(entries[i].outcome, c.outcomes[i]) << name;
      // An error text belongs to the entry that failed, not to those reverted or never reached
      // because of it.
      EXPECT_EQ(entries[i].error.has_value(), c.outcomes[i] == "failed") << name;
      if (!std::filesystem::is_regular_file(folder / name)) continue;
      // On failure even the files replaced before it must hold the old text again; otherwise each
      // must hold the new one.
      EXPECT_EQ(read_text(folder / name), (fails ? "old " : "new ") + name);
      // A file after the failed one, or before a failure that came ahead
      // of any replacement, is the very file it was.
      if (c.outcomes[i] == "not_written" || (fails && failure->file.rfind("missing/", 0) == 0))
        EXPECT_EQ(revision(name), revisions[i]) << name;
      if (!fails) {
        // The stamps handed back by the writer, together with the bytes written, must give the
        // same revision as reading the file again.
        EXPECT_EQ(mq::storage::revision_from_stamp(stamps[i], items[i].bytes), revision(name)) << name;
      }
    }
    if (fails) {
      const auto failed = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.outcome == "failed"; });
      EXPECT_EQ(failure->file, failed->file);
      EXPECT_EQ(failure->error, *failed->error);
      // Files whose earlier text could not be restored would be named here; in these cases
      // restoring works each time.
      EXPECT_TRUE(failure->not_put_back.empty());
    }
    // The writer must not create a missing parent directory on its own, nor leave behind
    // temporaries, whose names begin with ".~".
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
      EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << "temporary left: " << entry.path();
  }
}

// Undo raises an error for bad ids, bad file lists and read-only documents, but returns a
// "refused" outcome when a document has changed since apply.
TEST_F(ReplaceFlow, UndoRefusals) {
  write_text(folder / "a.md", "Anna\n");
  const ReplaceOutcome out =
      apply_replace_in_workspace(folder.str(), "Anna", "Hannah", true, false, {select("a.md", {0})});
  ASSERT_EQ(out.status, "applied");
  const UndoFile file{"a.md", *out.files[0].newRevision};
  const auto undo = [&](const std::string& id, std::vector<UndoFile> files) {
    return undo_replace_in_workspace(folder.str(), id, files);
  };
  // After a replace HEAD is its auto-save, a real commit that is no checkpoint. Cutting to 40
  // characters drops the newline git prints after the id.
  std::string auto_save_id = storage_test::git(folder.path(), "rev-parse HEAD").output;
  auto_save_id.resize(40);
  struct Refusal {
    std::function<void()> run;
    const char* message;
  };
  // The ids fail at different stages: empty, not hexadecimal or longer than 40 characters is
  // invalid by form, "0123abcd" is well formed but names nothing in this history, and the
  // auto-save id names a commit of the wrong kind.
  const Refusal refusals[] = {
      {[&] { undo("", {file}); }, "Invalid checkpoint"},
      {[&] { undo("xyz", {file}); }, "Invalid checkpoint"},
      {[&] { undo(std::string(41, 'a'), {file}); }, "Invalid checkpoint"},
      {[&] {
         undo(*out.checkpointId, {file, file});
       },
       "a.md is listed more than once"},
      {[&] {
         undo(*out.checkpointId, {UndoFile{"gone.md", "r"}});
       },
       "File does not exist"},
      {[&] { undo(*out.checkpointId, {}); }, "Choose at least one file"},
      {[&] { undo("0123abcd", {file}); }, "The replace checkpoint is no longer in History"},
      {[&] { undo(auto_save_id, {file}); }, "That history entry is not a named checkpoint"},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(error_of(r.run), r.message);

  // Made read-only after the replace: refused before anything is written.
  std::filesystem::permissions(folder / "a.md", std::filesystem::perms::owner_read);
  const std::string log_before = git_log();
  // Unlike apply, which returns an aborted outcome for a read-only document, undo reports it as an
  // error.
  EXPECT_EQ(error_of([&] { undo(*out.checkpointId, {file}); }),
            "Cannot save a.md because it is read-only. Nothing was changed.");
  EXPECT_EQ(read_text(folder / "a.md"), "Hannah\n");
  EXPECT_EQ(git_log(), log_before);
  // Write permission has to come back before the test can overwrite the document below.
  std::filesystem::permissions(folder / "a.md",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A document that outgrew the read limit cannot hold what apply wrote.
  write_text(folder / "a.md", std::string(2097153, 'x'));
  // 2097153 bytes is one more than 2 MiB. The document is reported as changed, not as an error
  // about its size.
  const ReplaceOutcome refused = undo(*out.checkpointId, {UndoFile{"a.md", file.revision}});
  EXPECT_EQ(refused.status, "refused");
  EXPECT_EQ(refused.files[0].outcome, "changed");

  // A named checkpoint without the document.
  write_text(folder / "other.md", "x");
  // A current revision gets this request past the check for changes, so the failure comes from the
  // checkpoint, which was made before other.md existed.
  const std::string other_revision = revision("other.md");
  EXPECT_EQ(error_of([&] {
              undo(*out.checkpointId, {UndoFile{"other.md", other_revision}});
            }),
            "other.md: File not found in this version");
}

// Argument records: objects with ignored extra keys, or arrays in key order.
struct RecordCase {
  // One command call with its raw JSON arguments and the start of the reply it must give.
  const char* command;
  const char* args;
  // A prefix is enough because "Invalid workspace: " is followed by a detail the table leaves
  // open.
  const char* expected_prefix;
};

class ReplaceArguments : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ReplaceArguments, Table) {
  mq::testing::CommandHarness h;
  // The harness answers with "OK " or "ERR " followed by a JSON value, which is why quotes inside
  // the expected errors are escaped twice.
  const std::string got = h.outcome(GetParam().command, GetParam().args);
  EXPECT_EQ(got.substr(0, std::string(GetParam().expected_prefix).size()), GetParam().expected_prefix) << got;
}

// Rows that end in "Invalid workspace: " are the accepted shapes: the arguments were parsed and
// the command went on to fail on the folder. An options array may be shorter than its two fields
// but not longer, whereas a selection needs all three elements and an undo file both. Wrong types,
// a negative index and missing keys are each reported against the argument they belong to.
const RecordCase kRecordCases[] = {
    {"plan_replace", R"({"dir":"/nonexistent/mq","find":"a","options":{"wholeWord":true,"x":1}})",
     "ERR \"Invalid workspace: "},
    {"plan_replace", R"({"dir":"/nonexistent/mq","find":"a","options":[true]})", "ERR \"Invalid workspace: "},
    {"plan_replace", R"({"dir":"/d","find":"a","options":[true,false,true]})",
     "ERR \"invalid args `options` for command `plan_replace`: invalid length 3, expected fewer elements in array\""},
    {"plan_replace", R"({"dir":"/d","find":"a","options":"yes"})",
     "ERR \"invalid args `options` for command `plan_replace`: invalid type: string \\\"yes\\\", expected struct "
     "ReplaceOptions\""},
    {"plan_replace", R"({"dir":"/d","find":"a","options":{"matchCase":1}})",
     "ERR \"invalid args `options` for command `plan_replace`: invalid type: integer `1`, expected a boolean\""},
    {"plan_replace", R"({"dir":"/d","find":"a"})",
     "ERR \"invalid args `options` for command `plan_replace`: command plan_replace missing required key options\""},
    {"apply_replace", R"({"dir":"/d","find":"a","replace":"b","options":{},"selections":[["a.md","r"]]})",
     "ERR \"invalid args `selections` for command `apply_replace`: invalid length 2, expected struct "
     "ReplaceSelection with 3 elements\""},
    {"apply_replace",
     R"({"dir":"/d","find":"a","replace":"b","options":{},"selections":[{"file":"a.md","revision":"r"}]})",
     "ERR \"invalid args `selections` for command `apply_replace`: missing field `matchIndexes`\""},
    {"apply_replace", R"({"dir":"/d","find":"a","replace":"b","options":{},"selections":[["a.md","r",[-1]]]})",
     "ERR \"invalid args `selections` for command `apply_replace`: invalid value: integer `-1`, expected u64\""},
    {"apply_replace", R"({"dir":"/d","find":"a","replace":"b","options":{},"selections":[5]})",
     "ERR \"invalid args `selections` for command `apply_replace`: invalid type: integer `5`, expected struct "
     "ReplaceSelection\""},
    {"apply_replace", R"({"dir":"/d","find":"a","replace":"b","options":{},"selections":[["a.md","r",[0]]]})",
     "ERR \"Invalid workspace: "},
    {"undo_replace", R"({"dir":"/d","checkpointId":"c","files":[["a.md"]]})",
     "ERR \"invalid args `files` for command `undo_replace`: invalid length 1, expected struct UndoFile with 2 "
     "elements\""},
    {"undo_replace", R"({"dir":"/d","checkpointId":"c","files":[{"file":"a.md","revision":"r","x":0}]})",
     "ERR \"Invalid workspace: "},
};

INSTANTIATE_TEST_SUITE_P(Table, ReplaceArguments, ::testing::ValuesIn(kRecordCases));

// Compares entire replies, so a key that is dropped, renamed or reordered fails the test; values
// that are absent must appear as null instead of being left out.
TEST(ReplaceCommands, RepliesKeepTheirKeysAndNulls) {
  mq::testing::CommandHarness h;
  ScratchFolder folder;
  write_text(folder / "a.md", "x");
  EXPECT_EQ(h.outcome("plan_replace", "{\"dir\":\"" + folder.str() + "\",\"find\":\"q\",\"options\":{}}"),
            "OK {\"files\":[],\"truncated\":false}");
  const std::string revision = mq::storage::file_revision(folder / "a.md", "x");
  EXPECT_EQ(
      h.outcome("apply_replace", "{\"dir\":\"" + folder.str() +
                                     "\",\"find\":\"x\",\"replace\":\"x\",\"options\":{},\"selections\":[[\"a.md\",\"" +
                                     revision + "\",[0]]]}"),
      "OK {\"status\":\"applied\",\"files\":[{\"file\":\"a.md\",\"outcome\":\"unchanged\",\"replacements\":0,"
      "\"newRevision\":null,\"error\":null}],\"checkpointId\":null,\"historyWarning\":null,\"reason\":null}");
}

// A name written with "\" is the same document in apply, its checkpoint and
// the undo that reads the checkpoint back.
TEST(ReplaceCommands, ABackslashNameIsOneDocumentInApplyAndUndo) {
  mq::testing::CommandHarness h;
  ScratchFolder folder;
  write_text(folder / "sub/c.md", "old text\n");
  const std::string dir = nlohmann::json(folder.str()).dump();
  // Dumping doubles the backslash for JSON, so the command receives the name with a single one.
  const std::string name = nlohmann::json("sub\\c.md").dump();
  const std::string applied = h.outcome(
      "apply_replace", "{\"dir\":" + dir + ",\"find\":\"old\",\"replace\":\"new\",\"options\":{},\"selections\":[[" +
                           name + ",\"" + mq::storage::file_revision(folder / "sub/c.md", "old text\n") + "\",[0]]]}");
  ASSERT_EQ(applied.substr(0, 3), "OK ") << applied;
  // The first three characters are "OK "; what follows is the JSON reply.
  const nlohmann::json out = nlohmann::json::parse(applied.substr(3));
  ASSERT_EQ(out["status"], "applied") << applied;
  // The reply uses the forward-slash form, whereas the undo below sends the backslash form again,
  // so both must lead to the same document and the same path in the checkpoint.
  EXPECT_EQ(out["files"][0]["file"], "sub/c.md");
  EXPECT_EQ(read_text(folder / "sub/c.md"), "new text\n");
  const std::string undone =
      h.outcome("undo_replace", "{\"dir\":" + dir + ",\"checkpointId\":" + out["checkpointId"].dump() +
                                    ",\"files\":[[" + name + "," + out["files"][0]["newRevision"].dump() + "]]}");
  ASSERT_EQ(undone.substr(0, 3), "OK ") << undone;
  EXPECT_EQ(nlohmann::json::parse(undone.substr(3))["status"], "restored") << undone;
  EXPECT_EQ(read_text(folder / "sub/c.md"), "old text\n");
}

}  // namespace

// A replace killed between its writes leaves a record; opening the folder
// finishes the history and says what happened.
class ReplaceCrash : public ::testing::Test {
 protected:
  // Enough documents to stop early, midway and just before the last one.
  static constexpr int kFiles = 12;
  ScratchFolder folder;

  // Integer division spreads them over three folders: 0 to 4 in part0, 5 to 9 in part1, 10 and 11
  // in part2.
  static std::string name(int i) { return "part" + std::to_string(i / 5) + "/doc" + std::to_string(i) + ".md"; }
  std::string revision(const std::string& file) {
    return mq::storage::file_revision(folder / file, read_text(folder / file));
  }
  // Index 0 suffices because each document contains the name once. Call it after the documents are
  // written, since it reads their revisions.
  std::vector<ReplaceSelection> selections() {
    std::vector<ReplaceSelection> out;
    for (int i = 0; i < kFiles; ++i) out.push_back(ReplaceSelection{name(i), revision(name(i)), {0}});
    return out;
  }
  // Runs work in a child that the seam kills at stop; true when it was killed.
  bool killed_at(const std::string& stop, const std::function<void()>& work) {
    // The child works on a copy of the test's memory but on the same folder on disk, so the parent
    // can examine what the killed process left behind. The stop is set in the child's environment
    // and does not affect the parent.
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("MOSSQUILL_TEST_REPLACE_STOP", stop.c_str(), 1);
      // An exception must not travel up into the test framework inside the child, which would go
      // on running tests as a second process.
      try {
        work();
      } catch (...) {
      }
      // `_exit` skips exit handlers and the flushing of buffered output inherited from the parent.
      _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that ran to its end gives false, so asserting on the result also proves that the
    // stop point was reached.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  std::string in_history(const std::string& file) {
    return storage_test::git(folder.path(), "show HEAD:" + storage_test::shell_quote(file)).output;
  }
  // Has to be called by the tests themselves, as this fixture has no TearDown of its own.
  void expect_clean_history() {
    const auto fsck = storage_test::git(folder.path(), "fsck --strict");
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    EXPECT_EQ(fsck.output.find("error"), std::string::npos) << fsck.output;
  }
};

TEST_F(ReplaceCrash, AnInterruptedReplaceIsFinishedWhenTheFolderOpens) {
  // The notice puts the whole label in quotation marks, around a label that already quotes the
  // find and replacement texts.
  const std::string label =
      "\xE2\x80\x9C"
      "Before replacing \xE2\x80\x9C"
      "Anna\xE2\x80\x9D with \xE2\x80\x9CHannah\xE2\x80\x9D"
      "\xE2\x80\x9D";
  struct Stop {
    std::string at;
    int replaced;  // documents holding the new text when it stopped
  };
  // The number after "place:" is the zero-based document about to be replaced: at 7, documents 0
  // to 6 are new and the rest old. The two stops before it leave nothing replaced, and the two
  // after the last document leave all 12 replaced.
  const Stop stops[] = {{"recorded:0", 0}, {"place:0", 0},        {"place:7", 7},
                        {"place:11", 11},  {"written:0", kFiles}, {"saved:0", kFiles}};
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.at);
    for (int i = 0; i < kFiles; ++i) write_text(folder / name(i), "Dear Anna, " + std::to_string(i) + "\n");
    // Taken in the parent before the fork and again for each stop, because the loop has just
    // rewritten the documents.
    const auto chosen = selections();
    ASSERT_TRUE(
        killed_at(stop.at, [&] { apply_replace_in_workspace(folder.str(), "Anna", "Hannah", true, false, chosen); }));
    // Each document is whole, its earlier or its new text, before the folder
    // opens again and after; in order: the first ones are new, the rest as
    // they were.
    const auto expect_in_order = [&] {
      int replaced = 0;
      for (int i = 0; i < kFiles; ++i) {
        const std::string text = read_text(folder / name(i));
        const bool is_new = text == "Dear Hannah, " + std::to_string(i) + "\n";
        EXPECT_TRUE(is_new || text == "Dear Anna, " + std::to_string(i) + "\n") << name(i) << ": " << text;
        // The number replaced is not enough: the new texts must be exactly the first ones in the
        // list, which shows that documents are replaced in order.
        EXPECT_EQ(is_new, i < stop.replaced) << name(i);
        replaced += is_new;
      }
      EXPECT_EQ(replaced, stop.replaced);
    };
    expect_in_order();
    ASSERT_TRUE(std::filesystem::exists(folder / ".mossquill/replace-pending.json"));
    // Read now, because finishing the replace deletes the record and the id is needed afterwards.
    const std::string checkpoint =
        nlohmann::json::parse(read_text(folder / ".mossquill/replace-pending.json"))["checkpoint"];

    const auto notice = finish_interrupted_replace(folder.str());
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, "Replace in Workspace stopped before it finished: " + std::to_string(stop.replaced) +
                           " of 12 documents hold the replaced text. History now records them as they are; their "
                           "earlier text is in the " +
                           label + " checkpoint.");
    // Finishing neither completes the replace nor rolls it back; the documents stay as the kill
    // left them and the history is brought into line with them.
    expect_in_order();
    // The checkpoint the notice names is in the history, even when HEAD had
    // not yet moved to it.
    EXPECT_EQ(storage_test::git(folder.path(), "merge-base --is-ancestor " + checkpoint + " HEAD").status, 0);
    // HEAD must hold the text now on disk for each document, whether it is the old or the new one.
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(in_history(name(i)), read_text(folder / name(i))) << name(i);
    EXPECT_FALSE(std::filesystem::exists(folder / ".mossquill/replace-pending.json"));
    // With the record gone, a second opening of the folder has nothing to report.
    EXPECT_FALSE(finish_interrupted_replace(folder.str()));
    expect_clean_history();
  }

  // An undo stopped half-way says how far it got.
  for (int i = 0; i < kFiles; ++i) write_text(folder / name(i), "Dear Anna, " + std::to_string(i) + "\n");
  // This replace runs to its end in the parent, so that the undo killed below has a real
  // checkpoint and real revisions to work from.
  const ReplaceOutcome applied = apply_replace_in_workspace(folder.str(), "Anna", "Hannah", true, false, selections());
  ASSERT_EQ(applied.status, "applied");
  std::vector<UndoFile> undo;
  for (const auto& f : applied.files) undo.push_back(UndoFile{f.file, *f.newRevision});
  // Stopped before the sixth document, so five hold the restored text, and the notice must speak
  // of an undo rather than a replace.
  ASSERT_TRUE(killed_at("place:5", [&] { undo_replace_in_workspace(folder.str(), *applied.checkpointId, undo); }));
  const auto notice = finish_interrupted_replace(folder.str());
  ASSERT_TRUE(notice);
  EXPECT_EQ(*notice,
            "Undo Replace stopped before it finished: 5 of 12 documents were restored to the text before "
            "the replace. History now records them as they are; that text is in the " +
                label + " checkpoint.");
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(in_history(name(i)), read_text(folder / name(i))) << name(i);
  expect_clean_history();
}

// Whatever damaged the record, a replace may have stopped half-way: the
// writer is told once, and the record goes.
TEST_F(ReplaceCrash, ADamagedRecordIsReportedOnceAndRemoved) {
  const std::filesystem::path record = folder / ".mossquill/replace-pending.json";
  std::filesystem::create_directories(folder / ".mossquill");
  // Four kinds of damage: an empty record, one cut off inside a string, one whose kind is a number
  // and lacks the other keys, and one that is valid JSON but lists a number where a file entry
  // belongs.
  for (const char* damaged : {"", "{\"kind\": \"apply\", \"checkpoint\": \"ab", "{\"kind\": 3}",
                              "{\"kind\": \"apply\", \"checkpoint\": \"ab\", \"label\": \"L\", \"files\": [1]}"}) {
    SCOPED_TRACE(damaged);
    write_text(record, damaged);
    const auto notice = finish_interrupted_replace(folder.str());
    ASSERT_TRUE(notice);
    // With the record unreadable there is no count or label to give, so one general notice covers
    // each kind of damage.
    EXPECT_EQ(*notice,
              "Replace in Workspace stopped before it finished, and its record in this folder could not be read: "
              "some documents may hold the replaced text. Their earlier text is in the replace's checkpoint in "
              "History.");
    // The record is removed even though it could not be read, otherwise the same notice would
    // return at each opening.
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(finish_interrupted_replace(folder.str()));
  }
}
