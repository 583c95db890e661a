/*
 * Checks the path from listed documents to a saved export. assemble_manuscript joins the files
 * into one content and records their lengths, document_texts gives the single texts back,
 * default_output_name proposes a file name, and check_compilation_output and
 * write_compilation_output guard and make the save. The file rules are tested on real files, links
 * and a FIFO in scratch folders. The update lock is shared by the whole process, so a test that
 * sets it must clear it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "compilation/manuscript.h"
#include "update_lock/update_lock.h"
#include "native/support/storage_fixture.h"

namespace {

using mq::compilation::assemble_manuscript;
using storage_test::error_of;
using storage_test::read_text;
using storage_test::ScratchFolder;
using storage_test::write_text;
namespace fs = std::filesystem;

TEST(Manuscript, JoinsDocumentsWithABlankLineAndCountsWords) {
  ScratchFolder folder;
  write_text(folder / "a.md", "a");
  write_text(folder / "sub/b.md", "b");
  write_text(folder / "empty.md", "");
  const auto m = assemble_manuscript(folder.str(), "  The Road \t", {"a.md", "sub/b.md", "empty.md"});
  EXPECT_EQ(m.title, "The Road");
  // The empty document still gets a separator before it, so the content ends in a blank line. The
  // documents start at bytes 0, 3 and 6, and 6 is the end of the content, which gives the third
  // its empty text.
  EXPECT_EQ(m.content, "a\n\nb\n\n");
  EXPECT_EQ(m.document_lengths, (std::vector<std::uint64_t>{1, 1, 0}));
  EXPECT_EQ(m.document_count, 3u);
  EXPECT_EQ(m.word_count, 2u);
  EXPECT_EQ(m.source_paths[1], fs::canonical(folder / "sub/b.md"));
  const auto texts = mq::compilation::document_texts(m);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "a");
  EXPECT_EQ(texts[1], "b");
  EXPECT_EQ(texts[2], "");
}

TEST(Manuscript, KeepsBytesAsStored) {
  ScratchFolder folder;
  write_text(folder / "a.md", "\xEF\xBB\xBF---\r\nx: 1\r\n---\r\n");
  const auto m = assemble_manuscript(folder.str(), "T", {"a.md"});
  EXPECT_EQ(m.content, "\xEF\xBB\xBF---\r\nx: 1\r\n---\r\n");
}

TEST(WordCount, CountsRunsOfNonWhiteSpace) {
  // The last literal is cut into pieces because a hex escape takes in every hex digit after it: in
  // one piece, \xA0 followed by b would be read as a single, too large value.
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"", 0},
      {" \t\n\r\v\f", 0},
      {"# Heading", 2},
      {"--", 1},
      {"don't", 1},
      {"two  words.", 2},
      {"hyph-\nenated", 2},
      {"a\xC2\xA0"
       "b\xE3\x80\x80"
       "c\xE2\x80\xAF"
       "d",
       4},  // no-break, ideographic and narrow spaces
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(mq::compilation::count_words(text), words) << text;
}

TEST(Manuscript, RefusesWithTheMessagesOfItsChecks) {
  ScratchFolder folder;
  write_text(folder / "ok.md", "x");
  write_text(folder / "bad.md", "\xC3\x28");
  fs::create_directory(folder / "dir.md");
  fs::create_symlink(folder / "ok.md", folder / "link.md");
  // OK.md is not in the folder, so its row also shows that duplicates are looked for before
  // missing files. A folder gives the same answer as a missing file.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "Manifest documents must contain between 1 and 2000 Markdown paths"},
      {{"ok.md", "OK.md"}, "Manifest contains a duplicate document path: OK.md"},
      {{"missing.md"}, "File does not exist"},
      {{"dir.md"}, "File does not exist"},
      {{"link.md"}, "Symbolic links are not allowed in file paths"},
      {{"bad.md"}, "Could not read bad.md as UTF-8: stream did not contain valid UTF-8"},
      {{"../x.md"}, "Only relative file paths are allowed"},
  };
  for (const auto& [documents, message] : cases)
    EXPECT_EQ(error_of([&] { assemble_manuscript(folder.str(), "T", documents); }), message);
  EXPECT_EQ(error_of([&] { assemble_manuscript(folder.str(), " ", {"ok.md"}); }),
            "Manifest title must contain between 1 and 200 characters");
}

TEST(Manuscript, DocumentAndManuscriptLimits) {
  ScratchFolder folder;
  write_text(folder / "exact.md", std::string(2097152, 'a'));
  write_text(folder / "over.md", std::string(2097153, 'a'));
  EXPECT_EQ(error_of([&] { assemble_manuscript(folder.str(), "T", {"exact.md"}); }), "");
  EXPECT_EQ(error_of([&] { assemble_manuscript(folder.str(), "T", {"over.md"}); }),
            "Document over.md exceeds the 2097152 byte compilation limit");

  // 32 documents of 2 MiB pass 64 MiB only through their 62 separator bytes.
  std::vector<std::string> names;
  for (int i = 0; i < 32; ++i) {
    names.push_back("d" + std::to_string(i) + ".md");
    // Hard links give 32 names to one file, which avoids writing 64 MiB and is not refused as a
    // symbolic link would be.
    fs::create_hard_link(folder / "exact.md", folder / names.back());
  }
  EXPECT_EQ(error_of([&] { assemble_manuscript(folder.str(), "T", names); }),
            "Compiled manuscript exceeds the 67108864 byte limit");
  // Exactly 64 MiB with the separators: 31 full documents and one short by 62 bytes.
  write_text(folder / "short.md", std::string(2097152 - 62, 'a'));
  names.back() = "short.md";
  const auto m = assemble_manuscript(folder.str(), "T", names);
  EXPECT_EQ(m.content.size(), 67108864u);
}

TEST(Manuscript, AFifoNamedLikeADocumentIsRefusedWithoutWaiting) {
  ScratchFolder folder;
  // Opening a FIFO for reading normally waits for a writer, and none comes here; a plain blocking
  // open would hang the test.
  ASSERT_EQ(::mkfifo((folder / "pipe.md").c_str(), 0600), 0);
  EXPECT_EQ(error_of([&] { assemble_manuscript(folder.str(), "T", {"pipe.md"}); }), "File does not exist");
}

TEST(Manuscript, ADocumentGrowingWhileItIsReadNeverPassesTheLimit) {
  // Whatever the moment of the size check, what is read is bounded by the
  // bytes read, so no compilation holds more than the limit of a document.
  ScratchFolder folder;
  const fs::path doc = folder / "grow.md";
  // Starts four chunks below the limit. The writer adds 16 chunks of 65536 bytes, so the fourth
  // reaches 2097152 exactly, the fifth passes it and the file ends at 2883584 bytes.
  write_text(doc, std::string(2097152 - 65536 * 4, 'a'));
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::ofstream out(doc, std::ios::binary | std::ios::app);
    const std::string chunk(65536, 'b');
    for (int i = 0; i < 16; ++i) {
      out << chunk << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done = true;
  });
  int runs = 0;
  // The second condition gives one compilation even if the writer finishes before the loop starts.
  while (!done || runs == 0) {
    ++runs;
    // Both outcomes are right, depending on how far the file has grown: a manuscript within the
    // limit or the limit's message.
    try {
      const auto m = assemble_manuscript(folder.str(), "T", {"grow.md"});
      EXPECT_LE(m.content.size(), 2097152u);
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Document grow.md exceeds the 2097152 byte compilation limit");
    }
  }
  writer.join();
  EXPECT_EQ(error_of([&] { assemble_manuscript(folder.str(), "T", {"grow.md"}); }),
            "Document grow.md exceeds the 2097152 byte compilation limit");
}

TEST(OutputName, FollowsTheTitle) {
  // A run of white space becomes one hyphen and a written hyphen stays, so " - " turns into three.
  // Marks such as the apostrophe, ! and ? are dropped, and a title with nothing left falls back to
  // manuscript.md.
  const std::pair<const char*, const char*> cases[] = {
      {"The Long Road", "The-Long-Road.md"},
      {"Don't Panic!", "Dont-Panic.md"},
      {"Part 1 - Arrival", "Part-1---Arrival.md"},
      {"Caf\xC3\xA9 au lait", "Caf\xC3\xA9-au-lait.md"},
      {"???", "manuscript.md"},
      {"  x  ", "x.md"},
      {"snake_case  \xE2\x85\xA7", "snake_case-\xE2\x85\xA7.md"},  // a letter number is kept
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(mq::compilation::default_output_name(title), name) << title;
}

TEST(OutputSize, LimitsByFormat) {
  using mq::compilation::check_output_size;
  EXPECT_EQ(check_output_size("html", 268435456), std::nullopt);
  EXPECT_EQ(check_output_size("html", 268435457), "HTML export exceeds the 256 MiB limit");
  EXPECT_EQ(check_output_size("md", 67108864), std::nullopt);
  EXPECT_EQ(check_output_size("md", 67108865), "Compilation output exceeds the 64 MiB limit");
  EXPECT_EQ(check_output_size("docx", 67108865), "Compilation output exceeds the 64 MiB limit");
}

TEST(OutputCheck, RefusesWhatMustNotBeReplaced) {
  ScratchFolder folder;
  write_text(folder / "ch1.md", "x");
  // The same file under a second name: its path matches no source, so comparing paths alone would
  // let it through.
  fs::create_hard_link(folder / "ch1.md", folder / "hard.md");
  fs::create_symlink(folder / "ch1.md", folder / "link.md");
  fs::create_directory(folder / "out.md");
  fs::create_directories(folder / ".mossquill");
  fs::create_directories(folder / "sub");
  // A path through this link never mentions .mossquill, so it can be refused only by following the
  // link.
  fs::create_symlink(folder / ".mossquill", folder / "sub/data");
  const std::vector<fs::path> sources = {fs::canonical(folder / "ch1.md")};
  // No value means the output is allowed. A name of just .md has no extension for std::filesystem,
  // as its leading dot belongs to the stem.
  const std::pair<fs::path, std::optional<std::string>> cases[] = {
      {folder / "new.md", std::nullopt},
      {folder / "NEW.MD", std::nullopt},
      {folder / "new.markdown", "Compilation output must use the .md extension"},
      {folder / "new.txt", "Compilation output must use the .md extension"},
      {folder / ".md", "Compilation output must use the .md extension"},
      {folder / "ch1.md", "Compilation output cannot replace a source document"},
      {folder / "hard.md", "Compilation output cannot replace a source document"},
      {folder / "link.md", "Compilation output cannot replace a symbolic link"},
      {folder / "out.md", "Compilation output must be a regular file"},
      {folder / "missing/x.md", "Compilation output directory does not exist"},
      {"x.md", "Compilation output has no parent directory"},
      {folder / ".mossquill/x.md", "Compilation output cannot be written inside a .mossquill folder"},
      {folder / "sub/data/x.md", "Compilation output cannot be written inside a .mossquill folder"},
  };
  for (const auto& [path, message] : cases)
    EXPECT_EQ(mq::compilation::check_compilation_output(path, sources, "md"), message) << path;
  EXPECT_EQ(mq::compilation::check_compilation_output(folder / "x.pdf", sources, "pdf"),
            "Unsupported compilation format");
  EXPECT_EQ(mq::compilation::check_compilation_output(folder / "x.html", sources, "html"), std::nullopt);
}

TEST(OutputWrite, WritesAtomicallyAndStopsWhileAnUpdateInstalls) {
  ScratchFolder folder;
  write_text(folder / "out.md", "old");
  mq::compilation::write_compilation_output(folder / "out.md", {}, "md", "new");
  EXPECT_EQ(read_text(folder / "out.md"), "new");

  // The lock outlives this test; left set, it would make later writes in the same process fail
  // with "locked".
  mq::process_update_lock().set_installing(true);
  EXPECT_EQ(error_of([&] { mq::compilation::write_compilation_output(folder / "out.md", {}, "md", "x"); }), "locked");
  mq::process_update_lock().set_installing(false);
  EXPECT_EQ(read_text(folder / "out.md"), "new");
}

// What `fn` throws when run without the right to write into a read-only
// folder: as another user when the tests run as root, who may write anywhere.
std::string error_without_privileges(const std::function<void()>& fn) {
  if (::geteuid() != 0) return error_of(fn);
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  // fn runs in the child: its changes to files remain, its changes to memory are lost, and only
  // the message comes back through the pipe.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // Sent if the switch of user fails, so that the caller's comparison fails with a clear text
    // and fn does not run as root.
    std::string message = "could not drop privileges";
    // The group goes first, because a process that has given up root may no longer change it.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) message = error_of(fn);
    const ssize_t written = ::write(fds[1], message.data(), message.size());
    // Leaves without running the exit handlers or flushing the buffered output that the child
    // copied from the test process.
    _exit(written < 0 ? 1 : 0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[512];
  // Ends at 0, when no write end is open any more; for that the parent has to close its own copy
  // before it reads.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return out;
}

TEST(OutputWrite, AFailedWriteNamesTheExportAndItsFile) {
  ScratchFolder folder;
  fs::create_directory(folder / "locked");
  // The unprivileged user has to pass through this folder to reach the locked one, so that the
  // failure comes from the write there.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((folder / "locked").c_str(), 0555), 0);
  const fs::path out = folder / "locked" / "book.md";
  EXPECT_EQ(error_without_privileges([&] { mq::compilation::write_compilation_output(out, {}, "md", "x"); }),
            "Could not write the export " + out.string() + ": Permission denied (os error 13)");
  EXPECT_FALSE(fs::exists(out));
  ASSERT_EQ(::chmod((folder / "locked").c_str(), 0755), 0);
}

}  // namespace
